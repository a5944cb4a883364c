// V_BooleanValue: a named flag variable asset, with engine bridges for flags of scene
// objects and transforms (Get... copies the property into Value, Set... writes Value).
#pragma once

#include "vars/value_asset.h"
#include "vars/value_registry.h"

namespace engine {
class Slider;
class Toggle;
class GameObject;
class Transform;
}  // namespace engine

namespace Loom::VAR {

class V_BooleanValue : public ValueAsset {
  DRESSUP_OBJECT(V_BooleanValue, ValueAsset)

 public:
  bool defaultValue = false;
  bool Value = false;

  void OnEnable() override;
  ~V_BooleanValue() override;
  void ResetToDefault() override { Value = defaultValue; }

  void Set(bool val) { Value = val; }
  void Toggle() { Value = !Value; }
  bool ToggleAndReturn() { Value = !Value; return Value; }
  bool Equals(bool another) const { return Value == another; }
  bool Equals(V_BooleanValue* another) const;

  void GetTransfromHasChanged(engine::Transform* t);
  void SetTransfromHasChanged(engine::Transform* t);
  void GetActiveSelf(engine::GameObject* o);
  void SetActive(engine::GameObject* o);
  void GetActive(engine::GameObject* o);

  // Screen controls (ui_bridges.cpp).
  void GetSliderwholeNumbers(engine::Slider* s);
  void SetSliderwholeNumbers(engine::Slider* s);
  void GetToggle(engine::Toggle* t);
  void SetToggle(engine::Toggle* t);

  static ValueRegistry<V_BooleanValue>::Map& Values();

  static void Reflect(engine::TypeBuilder<V_BooleanValue>& t);

 private:
  bool Missing(const void* target, const char* operation) const;
};

}  // namespace Loom::VAR
