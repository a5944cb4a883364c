/*
 * Tests the input field at two levels. A table of edits goes straight to ProcessKey and
 * ProcessText, and a second test goes through taps, queued typing and frames to check focus,
 * notifications and the end of an edit.
 */
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/testing/ui_fixture.h"
#include "engine/ui/ui_automation.h"

namespace engine::testing {
namespace {

class InputFieldTest : public UiTest {
 protected:
  InputField* Field() {
    GameObject* o = Box("Field", nullptr, {100, 100, 200, 40});
    o->AddComponent<Image>();
    auto* f = o->AddComponent<InputField>();
    GameObject* t = Box("Text", o, {0, 0, 200, 40});
    f->textComponent = t->AddComponent<Text>();
    return f;
  }
};

struct EditCase {
  const char* name;
  const char* start;
  int limit;
  std::vector<std::string> strokes;  // "key:Name" or text
  const char* want;
  int caret;
};

TEST_F(InputFieldTest, EditingKeysAndTyping) {
  // Each case starts with anchor 0 and the caret at the end. In the "right moves past the
  // selection" case, Right collapses "abc" to caret 3 and Backspace then removes "c", leaving "ab"
  // with caret 2.
  const std::vector<EditCase> cases = {
      {"select-all is replaced by typing", "old", 0, {"new"}, "new", 3},
      {"backspace removes the selection", "old", 0, {"key:Backspace"}, "", 0},
      {"typing at the end", "ab", 0, {"key:End", "cd"}, "abcd", 4},
      {"home then insert", "bc", 0, {"key:Home", "a"}, "abc", 1},
      {"left and delete", "abc", 0, {"key:End", "key:Left", "key:Left", "key:Delete"}, "ac", 1},
      {"backspace at the start does nothing", "abc", 0, {"key:Home", "key:Backspace"}, "abc", 0},
      {"right moves past the selection", "abc", 0, {"key:Right", "key:Backspace"}, "ab", 2},
      {"code points, not bytes", "héllo", 0, {"key:End", "key:Left", "key:Left", "key:Left", "key:Backspace"}, "hllo", 1},
      {"arabic letters", "", 0, {"مرحبا", "key:Backspace"}, "مرحب", 4},
      {"character limit", "", 5, {"abc", "defgh"}, "abcde", 5},
      {"control characters are dropped", "", 0, {"a\tb\n"}, "ab", 2},
  };
  for (const auto& c : cases) {
    InputField* f = Field();
    f->SetCharacterLimit(c.limit);
    f->SetText(c.start);
    // SetText alone leaves the caret at the end with nothing selected; activating afterwards
    // selects the whole start text.
    f->ActivateInputField();
    for (const auto& s : c.strokes) {
      if (s.rfind("key:", 0) == 0) f->ProcessKey(s.substr(4));
      else f->ProcessText(s);
    }
    EXPECT_EQ(f->text(), c.want) << c.name;
    EXPECT_EQ(f->caretPosition(), c.caret) << c.name;
    EXPECT_EQ(f->textComponent->text(), c.want) << c.name;
    // Disabling the field also ends its edit before the next case builds another in the same
    // place.
    f->gameObject().SetActive(false);
  }
}

TEST_F(InputFieldTest, TapFocusesTypingArrivesThroughFramesAndReturnEndsTheEdit) {
  InputField* f = Field();
  std::vector<std::string> changes, ends;
  f->onValueChanged.AddListener([&](const Value& v) { changes.push_back(v.AsString()); });
  f->onEndEdit.AddListener([&](const Value& v) { ends.push_back(v.AsString()); });
  Frame();
  UiAutomation::Click(f->gameObject());
  EXPECT_TRUE(f->isFocused());
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), &f->gameObject());
  UiAutomation::Type("hi");
  UiAutomation::Key("Backspace");
  UiAutomation::Type("ey");
  Frame();
  EXPECT_EQ(f->text(), "hey");
  // All three strokes arrive in one frame, yet each is applied and announced on its own, in order.
  EXPECT_EQ(changes, (std::vector<std::string>{"hi", "h", "hey"}));
  UiAutomation::Key("Return");
  Frame();
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"hey"}));
  // Select() from code focuses with everything selected; a tap elsewhere ends the edit.
  f->Select();
  // The object is still selected after Return, so this covers the path where Select focuses the
  // field directly.
  EXPECT_TRUE(f->isFocused());
  UiAutomation::ClickPoint({700, 500});
  EXPECT_FALSE(f->isFocused());
  // The first end came from Return, the second from the tap outside the field.
  EXPECT_EQ(ends.size(), 2u);
}

}  // namespace
}  // namespace engine::testing
