// ListFiller: fills a list from a template row when it starts: `count` clones of `rowTemplate`
// (usually a hidden row in the scene, or a packaged template) under `content`, each shown,
// named "Row N", with its first label set to labelPrefix + N when a prefix is given.
// Counts above kMaxRows are cut there with a warning.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

class ListFiller : public Component {
  DRESSUP_COMPONENT(ListFiller, Component)

 public:
  static constexpr int kMaxRows = 20000;

  Handle<GameObject> rowTemplate;
  Handle<GameObject> content;  // none: this object
  int count = 0;
  std::string labelPrefix;

  // Adds the rows now (Start does this once).
  void Fill();

  void Start() override { Fill(); }

  static void Reflect(TypeBuilder<ListFiller>& t);
};

}  // namespace engine
