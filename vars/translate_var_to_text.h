// Display components that put a variable on screen every frame, on the label of their own
// object: TranslateVARtoText shows a text variable translated into the current language,
// ShowFloatValue a float variable as a number ("12.5", "3").
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
}

namespace Loom::VAR {

class V_StringValue;
class V_FloatValue;

class TranslateVARtoText : public engine::Component {
  DRESSUP_COMPONENT(TranslateVARtoText, engine::Component)

 public:
  engine::Handle<V_StringValue> var;
  void Update() override;
  static void Reflect(engine::TypeBuilder<TranslateVARtoText>& t);
};

class ShowFloatValue : public engine::Component {
  DRESSUP_COMPONENT(ShowFloatValue, engine::Component)

 public:
  engine::Handle<V_FloatValue> value;
  void Start() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<ShowFloatValue>& t);

 private:
  engine::Handle<engine::Text> text;
};

}  // namespace Loom::VAR
