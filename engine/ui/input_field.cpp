/*
 * Edits one line of text as code points while storing it as UTF-8. An edit decodes text_, changes
 * the decoded copy and the caret, and passes the copy to Replace, which caps it, stores it,
 * refreshes the label and placeholder and notifies. Update feeds the frame's strokes to
 * ProcessText and ProcessKey while the field is focused. caret_ and anchor_ index code points, so
 * callers set them for the new text before Replace clamps them.
 */
#include "engine/ui/input_field.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/utf8.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"

namespace engine {

namespace {
int Length(const std::string& s) { return static_cast<int>(utf8::Decode(s).size()); }
}  // namespace

// The caret is clamped before the equality check, so it ends in range even when the text stays the
// same. With a limit of 5, setting eight code points arrives here with caret 8 and leaves with
// five code points and caret 5.
void InputField::Replace(std::u32string cps, bool notify) {
  if (limit_ > 0 && static_cast<int>(cps.size()) > limit_) cps.resize(limit_);
  std::string t = utf8::Encode(cps);
  const int n = static_cast<int>(cps.size());
  caret_ = std::clamp(caret_, 0, n);
  anchor_ = std::clamp(anchor_, 0, n);
  if (t == text_) return;
  text_ = std::move(t);
  Show();
  // The new text is stored and shown before listeners run, so one that reads text() sees it.
  // Changes made before Awake are kept but not announced.
  if (notify && awake_) onValueChanged.Invoke(Value(text_));
}

void InputField::SetText(std::string text) {
  auto cps = utf8::Decode(text);
  caret_ = anchor_ = static_cast<int>(cps.size());
  Replace(std::move(cps), true);
}

void InputField::SetTextWithoutNotify(std::string text) {
  auto cps = utf8::Decode(text);
  caret_ = anchor_ = static_cast<int>(cps.size());
  Replace(std::move(cps), false);
}

void InputField::SetCharacterLimit(int n) {
  limit_ = std::max(0, n);
  // Replace does the cutting: "abcdef" under a new limit of 4 becomes "abcd", and listeners hear
  // of it.
  if (limit_ > 0 && Length(text_) > limit_) Replace(utf8::Decode(text_), true);
}

void InputField::SetCaretPosition(int p) {
  caret_ = anchor_ = std::clamp(p, 0, Length(text_));
}

void InputField::Select() {
  if (EventSystem* es = EventSystem::current()) {
    // Return ends an edit without touching the event system's selection, so this object may still
    // be the selected one. It is then focused directly.
    if (es->currentSelectedGameObject() == &gameObject()) ActivateInputField();
    else es->SetSelectedGameObject(&gameObject());  // OnSelect activates
  } else {
    ActivateInputField();
  }
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  focused_ = true;
  anchor_ = 0;
  caret_ = Length(text_);
}

// The focus flag drops before onEndEdit fires, so a nested or later call returns at once and one
// edit ends once, whether by Return, deselection or disabling.
void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  anchor_ = caret_;
  onEndEdit.Invoke(Value(text_));
}

// Works on the caller's decoded copy only, which must still go through Replace. With anchor 1 and
// caret 3 in "abcd" it removes "bc" and leaves both at 1.
void InputField::DeleteSelection(std::u32string& cps) {
  int a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  cps.erase(a, b - a);
  caret_ = anchor_ = a;
}

void InputField::ProcessText(const std::string& utf8) {
  if (!focused_) return;
  auto cps = utf8::Decode(text_);
  if (caret_ != anchor_) DeleteSelection(cps);
  std::u32string add;
  for (char32_t c : utf8::Decode(utf8))
    if (c >= 0x20 && c != 0x7F) add.push_back(c);  // one line: no control characters
  if (limit_ > 0) {
    // Room is counted after the selection is gone: limit 5 and "abcde" with two selected leaves 3,
    // so two code points fit. Stored text never exceeds the limit, so having no room means nothing
    // was selected.
    int room = limit_ - static_cast<int>(cps.size());
    if (room <= 0) return;
    if (static_cast<int>(add.size()) > room) add.resize(room);
  }
  cps.insert(caret_, add);
  caret_ = anchor_ = caret_ + static_cast<int>(add.size());
  Replace(std::move(cps), true);
}

void InputField::ProcessKey(const std::string& key) {
  if (!focused_) return;
  auto cps = utf8::Decode(text_);
  const int n = static_cast<int>(cps.size());
  if (key == "Backspace" || key == "Delete") {
    if (caret_ != anchor_) {
      DeleteSelection(cps);
    } else if (key == "Backspace" && caret_ > 0) {
      cps.erase(caret_ - 1, 1);
      caret_ = anchor_ = caret_ - 1;
    } else if (key == "Delete" && caret_ < n) {
      cps.erase(caret_, 1);
    } else {
      return;
    }
    Replace(std::move(cps), true);
  } else if (key == "Left") {
    // With a selection, an arrow only collapses it to its near edge; the caret steps by one when
    // there is none.
    caret_ = anchor_ = caret_ != anchor_ ? std::min(caret_, anchor_) : std::max(0, caret_ - 1);
  } else if (key == "Right") {
    caret_ = anchor_ = caret_ != anchor_ ? std::max(caret_, anchor_) : std::min(n, caret_ + 1);
  } else if (key == "Home") {
    caret_ = anchor_ = 0;
  } else if (key == "End") {
    caret_ = anchor_ = n;
  } else if (key == "Return" || key == "Escape") {
    DeactivateInputField();
  }
}

void InputField::Update() {
  if (!focused_) return;
  for (const KeyStroke& k : Input::keyStrokes()) {
    // Return, Escape or a listener can end the edit halfway through the frame; the strokes after
    // that are not applied.
    if (!focused_) break;
    if (k.isText) ProcessText(k.value);
    else ProcessKey(k.value);
  }
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsInteractable()) return;
  if (!focused_) ActivateInputField();
}
void InputField::OnSelect(PointerEventData&) { ActivateInputField(); }
void InputField::OnDeselect(PointerEventData&) { DeactivateInputField(); }

void InputField::Show() {
  if (Text* t = textComponent.get()) t->SetText(text_);
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::Awake() {
  Selectable::Awake();
  awake_ = true;
}
void InputField::OnEnable() {
  Selectable::OnEnable();
  // Assigning textComponent or placeholder shows nothing by itself, so text set earlier reaches
  // them here.
  Show();
}
void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Reflect(TypeBuilder<InputField>& t) {
  t.Property("text", &InputField::text, &InputField::SetText, true)
      .Property("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit, true)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit)
      .ReadOnly("isFocused", &InputField::isFocused)
      .Property("caretPosition", &InputField::caretPosition, &InputField::SetCaretPosition)
      .Method("SetText", &InputField::SetText)
      .Method("GetText", &InputField::text)
      .Method("SetTextWithoutNotify", &InputField::SetTextWithoutNotify)
      .Method("Select", &InputField::Select)
      .Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField);
}

}  // namespace engine
