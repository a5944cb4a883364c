// InputField: one line of editable text. A tap (or Select / ActivateInputField from code)
// focuses it with all its text selected; while focused it takes this frame's typing and
// keys in order: text replaces the selection, Backspace/Delete remove the selection or one
// code point, Left/Right/Home/End move the caret, Return ends the edit, Escape leaves it.
// characterLimit (code points, 0: none) caps the text. onValueChanged gets the text on every
// real change, onEndEdit when the focus goes (Return, Escape, a tap elsewhere).
// The text shows in textComponent; the placeholder shows while the text is empty.
#pragma once

#include <string>

#include "engine/core/event_list.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler {
  DRESSUP_COMPONENT(InputField, Selectable)

 public:
  Handle<Text> textComponent;
  Handle<Graphic> placeholder;
  EventList onValueChanged;
  EventList onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  int characterLimit() const { return limit_; }
  void SetCharacterLimit(int n);

  bool isFocused() const { return focused_; }
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int p);
  int selectionAnchor() const { return anchor_; }

  // Makes it the selected object of the event system and focuses it.
  void Select();
  // Focuses it, with all the text selected.
  void ActivateInputField();
  void DeactivateInputField();

  // Applies one key press or piece of typed text (what Update does with this frame's input).
  void ProcessKey(const std::string& key);
  void ProcessText(const std::string& utf8);

  void OnPointerClick(PointerEventData& e) override;
  void OnSelect(PointerEventData& e) override;
  void OnDeselect(PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(TypeBuilder<InputField>& t);

 private:
  void Replace(std::u32string text, bool notify);
  void DeleteSelection(std::u32string& cps);
  void Show();

  std::string text_;
  int limit_ = 0;
  int caret_ = 0, anchor_ = 0;  // code-point indices; a selection when they differ
  bool focused_ = false;
  bool awake_ = false;
};

}  // namespace engine
