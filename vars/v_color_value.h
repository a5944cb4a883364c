// V_ColorValue: a named colour variable asset (r, g, b, a in 0..1; black by default), with
// bridges to the colours of cameras, lights and sprite renderers.
#pragma once

#include "engine/core/math.h"
#include "vars/value_asset.h"
#include "vars/value_registry.h"

namespace engine {
class Image;
class Text;
class Camera;
class Light;
class SpriteRenderer;
}  // namespace engine

namespace Loom::VAR {

struct V_ColorReferance;

class V_ColorValue : public ValueAsset {
  DRESSUP_OBJECT(V_ColorValue, ValueAsset)

 public:
  engine::Color defaultValue{0, 0, 0, 1};
  engine::Color Value{0, 0, 0, 1};

  void OnEnable() override;
  ~V_ColorValue() override;
  void ResetToDefault() override { Value = defaultValue; }

  void Set(engine::Color c) { Value = c; }
  void Set(V_ColorValue* c);
  bool Equals(engine::Color c) const { return Value == c; }
  bool Equals(const V_ColorReferance& c) const;
  bool Equals(V_ColorValue* c) const;

  void GetCameraBGColor(engine::Camera* c);
  void SetCameraBGColor(engine::Camera* c);
  void GetLightColor(engine::Light* l);
  void SetLightColor(engine::Light* l);
  void GetSpriteColor(engine::SpriteRenderer* s);
  void SetSpriteColor(engine::SpriteRenderer* s);

  // Screen controls (ui_bridges.cpp).
  void GetImageColor(engine::Image* i);
  void SetImageColor(engine::Image* i);
  void GetTextColor(engine::Text* t);
  void SetTextColor(engine::Text* t);

  static ValueRegistry<V_ColorValue>::Map& Values();

  static void Reflect(engine::TypeBuilder<V_ColorValue>& t);

 private:
  bool Missing(const void* target, const char* operation) const;
};

}  // namespace Loom::VAR
