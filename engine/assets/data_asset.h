// Data assets: engine objects that live outside the scene (item definitions, markets,
// variables, rule objects, ...). Named; the name is their identity for lookups and storage.
// OnEnable runs once, when the asset is loaded from assets/ or created at run time.
#pragma once

#include "engine/core/component.h"

namespace engine {

class DataAsset : public Object {
  DRESSUP_OBJECT(DataAsset, Object)

 public:
  virtual void OnEnable() {}
  virtual void OnDisable() {}

 protected:
  DataAsset() = default;
};

// Plain text (CSV tables, documents) packaged in assets/.
class TextAsset : public DataAsset {
  DRESSUP_OBJECT(TextAsset, DataAsset)

 public:
  std::string text;
  static void Reflect(TypeBuilder<TextAsset>& t) { t.Field("text", &TextAsset::text); }
};

}  // namespace engine
