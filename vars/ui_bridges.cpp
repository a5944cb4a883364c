/*
 * Moves values between variable assets and screen controls, with a getter and a setter for each
 * control property. A macro defines the methods: a getter assigns the control's property straight
 * to Value, a setter passes Value to the control, and neither does so when the control is reported
 * missing. RegisterUiBridges then adds the methods by name to the type entries of the five value
 * assets, which RegisterVarsTypes registers beforehand. Layout properties have two components and
 * the vector asset three, so those pass through a pair of converters.
 */
#include "vars/ui_bridges.h"

#include <string>

#include "engine/log/log.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "vars/number_text.h"
#include "vars/v_boolean_value.h"
#include "vars/v_color_value.h"
#include "vars/v_float_value.h"
#include "vars/v_string_value.h"
#include "vars/v_vector3_value.h"

namespace Loom::VAR {

namespace {
// z becomes 0, so reading a layout property into a variable that held (4, 5, 6) also loses the 6.
engine::Vector3 Widen(engine::Vector2 v) { return {v.x, v.y, 0}; }
// z is dropped: a variable holding (4, 5, 6) sets the property to (4, 5).
engine::Vector2 Narrow(engine::Vector3 v) { return {v.x, v.y}; }
}  // namespace

// Defines one member function, which the class must already declare. #Op hands the method's name
// to Missing as text, and a true result skips the body. The body is pasted inside braces, so it
// may hold several statements separated by semicolons, as SetSliderValue does; a comma outside
// parentheses would be taken as a fifth macro argument and not compile.
#define BRIDGE(Cls, Op, Type, body) \
  void Cls::Op(Type* c) {           \
    if (!Missing(c, #Op)) { body; } \
  }

// Font sizes are passed to the label as whole numbers: SetFontSize cuts off the fraction, so a
// Value of 14.9 sets 14, and reading it back then gives 14.
BRIDGE(V_FloatValue, GetSlidermaxValue, engine::Slider, Value = c->maxValue())
BRIDGE(V_FloatValue, SetSlidermaxValue, engine::Slider, c->SetMaxValue(Value))
BRIDGE(V_FloatValue, GetSliderminValue, engine::Slider, Value = c->minValue())
BRIDGE(V_FloatValue, SetSliderminValue, engine::Slider, c->SetMinValue(Value))
BRIDGE(V_FloatValue, GetSliderValue, engine::Slider, Value = c->value())
BRIDGE(V_FloatValue, SetSliderValue, engine::Slider, engine::Log::Info("Slider set : " + FormatGeneral(Value)); c->SetValue(Value))
BRIDGE(V_FloatValue, GetFontSize, engine::Text, Value = static_cast<float>(c->fontSize()))
BRIDGE(V_FloatValue, SetFontSize, engine::Text, c->SetFontSize(static_cast<int>(Value)))
BRIDGE(V_BooleanValue, GetSliderwholeNumbers, engine::Slider, Value = c->wholeNumbers())
BRIDGE(V_BooleanValue, SetSliderwholeNumbers, engine::Slider, c->SetWholeNumbers(Value))
BRIDGE(V_BooleanValue, GetToggle, engine::Toggle, Value = c->isOn())
BRIDGE(V_BooleanValue, SetToggle, engine::Toggle, c->SetIsOn(Value))
BRIDGE(V_ColorValue, GetImageColor, engine::Image, Value = c->color())
BRIDGE(V_ColorValue, SetImageColor, engine::Image, c->SetColor(Value))
BRIDGE(V_ColorValue, GetTextColor, engine::Text, Value = c->color())
BRIDGE(V_ColorValue, SetTextColor, engine::Text, c->SetColor(Value))
BRIDGE(V_StringValue, GetText, engine::Text, Value = c->text())
BRIDGE(V_StringValue, SetText, engine::Text, c->SetText(Value))
BRIDGE(V_StringValue, GetInputText, engine::InputField, Value = c->text())
BRIDGE(V_StringValue, SetInputText, engine::InputField, c->SetText(Value))
BRIDGE(V_Vector3Value, GetAnchoredPosition, engine::RectTransform, Value = Widen(c->anchoredPosition()))
BRIDGE(V_Vector3Value, SetAnchoredPosition, engine::RectTransform, c->SetAnchoredPosition(Narrow(Value)))
BRIDGE(V_Vector3Value, GetAnchorMaxPosition, engine::RectTransform, Value = Widen(c->anchorMax()))
BRIDGE(V_Vector3Value, SetAnchorMaxPosition, engine::RectTransform, c->SetAnchorMax(Narrow(Value)))
BRIDGE(V_Vector3Value, GetAnchorMinPosition, engine::RectTransform, Value = Widen(c->anchorMin()))
BRIDGE(V_Vector3Value, SetAnchorMinPosition, engine::RectTransform, c->SetAnchorMin(Narrow(Value)))
BRIDGE(V_Vector3Value, GetOffsetMaxPosition, engine::RectTransform, Value = Widen(c->offsetMax()))
BRIDGE(V_Vector3Value, SetOffsetMaxPosition, engine::RectTransform, c->SetOffsetMax(Narrow(Value)))
BRIDGE(V_Vector3Value, GetOffsetMinPosition, engine::RectTransform, Value = Widen(c->offsetMin()))
BRIDGE(V_Vector3Value, SetOffsetMinPosition, engine::RectTransform, c->SetOffsetMin(Narrow(Value)))
BRIDGE(V_Vector3Value, GetPivot, engine::RectTransform, Value = Widen(c->pivot()))
BRIDGE(V_Vector3Value, SetPivot, engine::RectTransform, c->SetPivot(Narrow(Value)))
BRIDGE(V_Vector3Value, GetSizeDelta, engine::RectTransform, Value = Widen(c->sizeDelta()))
BRIDGE(V_Vector3Value, SetSizeDelta, engine::RectTransform, c->SetSizeDelta(Narrow(Value)))
#undef BRIDGE

namespace {
// Opens a builder on the type information T already has, so that further methods join the existing
// entry instead of starting a new registration. The const_cast is what lets the builder write to
// that shared entry.
template <class T>
engine::TypeBuilder<T> Extend() {
  return engine::TypeBuilder<T>(const_cast<engine::TypeInfo&>(engine::TypeInfoOf<T>()));
}
}  // namespace

// Each string is the name a method is registered under, independent of the C++ identifier beside
// it, so renaming one does not rename the other. A new bridge needs both a BRIDGE line above and a
// Method entry here. There is no guard against a second run in this function; RegisterVarsTypes
// calls it inside its run-once block.
void RegisterUiBridges() {
  {
    using S = V_FloatValue;
    auto t = Extend<S>();
    t.Method("GetSlidermaxValue", &S::GetSlidermaxValue).Method("SetSlidermaxValue", &S::SetSlidermaxValue)
        .Method("GetSliderminValue", &S::GetSliderminValue).Method("SetSliderminValue", &S::SetSliderminValue)
        .Method("GetSliderValue", &S::GetSliderValue).Method("SetSliderValue", &S::SetSliderValue)
        .Method("GetFontSize", &S::GetFontSize).Method("SetFontSize", &S::SetFontSize);
  }
  {
    using S = V_BooleanValue;
    auto t = Extend<S>();
    t.Method("GetSliderwholeNumbers", &S::GetSliderwholeNumbers).Method("SetSliderwholeNumbers", &S::SetSliderwholeNumbers)
        .Method("GetToggle", &S::GetToggle).Method("SetToggle", &S::SetToggle);
  }
  {
    using S = V_ColorValue;
    auto t = Extend<S>();
    t.Method("GetImageColor", &S::GetImageColor).Method("SetImageColor", &S::SetImageColor)
        .Method("GetTextColor", &S::GetTextColor).Method("SetTextColor", &S::SetTextColor);
  }
  {
    using S = V_StringValue;
    auto t = Extend<S>();
    t.Method("GetText", &S::GetText).Method("SetText", &S::SetText)
        .Method("GetInputText", &S::GetInputText).Method("SetInputText", &S::SetInputText);
  }
  {
    using S = V_Vector3Value;
    auto t = Extend<S>();
    t.Method("GetAnchoredPosition", &S::GetAnchoredPosition).Method("SetAnchoredPosition", &S::SetAnchoredPosition)
        .Method("GetAnchorMaxPosition", &S::GetAnchorMaxPosition).Method("SetAnchorMaxPosition", &S::SetAnchorMaxPosition)
        .Method("GetAnchorMinPosition", &S::GetAnchorMinPosition).Method("SetAnchorMinPosition", &S::SetAnchorMinPosition)
        .Method("GetOffsetMaxPosition", &S::GetOffsetMaxPosition).Method("SetOffsetMaxPosition", &S::SetOffsetMaxPosition)
        .Method("GetOffsetMinPosition", &S::GetOffsetMinPosition).Method("SetOffsetMinPosition", &S::SetOffsetMinPosition)
        .Method("GetPivot", &S::GetPivot).Method("SetPivot", &S::SetPivot)
        .Method("GetSizeDelta", &S::GetSizeDelta).Method("SetSizeDelta", &S::SetSizeDelta);
  }
}

}  // namespace Loom::VAR
