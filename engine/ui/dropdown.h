// Dropdown: a choice among option texts. `value` is the chosen index; the caption label
// shows its text (RefreshShownValue redraws it after the options are rewritten). A tap opens
// a list of the options below the control on the nearest root canvas, over a screen-wide
// blocker; choosing one sets the value, a tap on the blocker closes it. onValueChanged gets
// the index (an int) only when it really changes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/event_list.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

class Dropdown : public Selectable, public IPointerClickHandler {
  DRESSUP_COMPONENT(Dropdown, Selectable)

 public:
  std::vector<std::string> options;
  Handle<Text> captionText;
  EventList onValueChanged;
  float itemHeight = 0;     // list rows; 0: the control's own height
  int maxVisibleItems = 8;  // the list scrolls beyond this

  int value() const { return value_; }
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void RefreshShownValue();
  void AddOptions(std::vector<std::string> more);
  void ClearOptions();
  // The caption's text, "" when there is none.
  std::string captionTextValue() const;

  void Show();
  void Hide();
  bool isShown() const { return static_cast<bool>(list_); }

  void OnPointerClick(PointerEventData& e) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Dropdown>& t);

 private:
  void Set(int v, bool notify);
  int value_ = 0;
  bool awake_ = false;
  Handle<GameObject> list_, blocker_;
};

}  // namespace engine
