/*
 * Drives the UI controls through their public calls and simulated taps, then checks values, event
 * counts and drawn output. Each test builds its own objects with the fixture's Box, steps the
 * engine with Frame where input, layout or scrolling needs it, and reads results back from the
 * components. Listeners capture local counters, so an event too many fails a test just as a
 * missing one does.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/text_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/testing/ui_fixture.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_automation.h"

namespace engine::testing {
namespace {

class ControlsTest : public UiTest {
 protected:
  // Puts an Image on a fresh box before adding the control under test, and returns the control;
  // the default rectangle suits tests that don't care about position.
  template <class T>
  T* Control(const char* name, Rect r = {100, 100, 200, 40}) {
    GameObject* o = Box(name, nullptr, r);
    o->AddComponent<Image>();
    return o->AddComponent<T>();
  }
};

TEST_F(ControlsTest, SliderClampsRoundsHalfToEvenAndNotifiesOnlyRealChanges) {
  auto* s = Control<Slider>("Slider");
  s->SetMinValue(0);
  s->SetMaxValue(10);
  s->SetWholeNumbers(true);
  std::vector<double> seen;
  s->onValueChanged.AddListener([&](const Value& v) { seen.push_back(v.AsFloat()); });
  struct Step {
    float set;
    float want;
  };
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 6.5 gives 6, while -3 and 42 are
  // clamped to the ends of the range.
  const Step steps[] = {{2.5f, 2}, {3.5f, 4}, {4.4f, 4}, {-3, 0}, {42, 10}, {10, 10}, {9.5f, 10}, {6.5f, 6}};
  for (const auto& st : steps) {
    s->SetValue(st.set);
    EXPECT_EQ(s->value(), st.want) << "set " << st.set;
  }
  // Eight sets but five events: 4.4 lands on the 4 already held, and both 10 and 9.5 land on the
  // 10 left by 42.
  EXPECT_EQ(seen, (std::vector<double>{2, 4, 0, 10, 6}));
  s->SetValueWithoutNotify(1);
  EXPECT_EQ(s->value(), 1);
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(ControlsTest, ChangeListsFireOnlyOnRealChanges) {
  struct Case {
    const char* name;
    std::function<void(Value&)> setup;  // returns through the captured count
  };
  int toggles = 0, fields = 0, drops = 0;
  auto* t = Control<Toggle>("Toggle");
  t->onValueChanged.AddListener([&](const Value&) { ++toggles; });
  t->SetIsOn(true);  // already on
  t->SetIsOn(false);
  t->SetIsOn(false);
  // Turns the toggle back on silently, so the single event counted is the one from switching it
  // off.
  t->SetIsOnWithoutNotify(true);
  EXPECT_EQ(toggles, 1);

  auto* f = Control<InputField>("Field");
  f->onValueChanged.AddListener([&](const Value&) { ++fields; });
  f->SetText("abc");
  f->SetText("abc");
  f->SetTextWithoutNotify("x");
  // The silent set already stored "x", so this is no change and only the first "abc" counts.
  f->SetText("x");
  EXPECT_EQ(fields, 1);

  auto* d = Control<Dropdown>("Dropdown");
  d->options = {"English", "العربية", "Français"};
  d->onValueChanged.AddListener([&](const Value&) { ++drops; });
  // A new dropdown already holds index 0, so this fires nothing; the one event comes from moving
  // to 2.
  d->SetValue(0);
  d->SetValue(2);
  d->SetValue(7);  // clamped to 2: no change
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(d->value(), 2);
}

TEST_F(ControlsTest, ButtonClickRunsSceneCallsAndListenersUnlessNotInteractable) {
  auto* b = Control<Button>("Button");
  GameObject* labelObject = Box("Label", nullptr, {0, 0, 100, 20});
  auto* label = labelObject->AddComponent<Text>();
  // A stored call names its target, method and argument as data, unlike the code listener added
  // below; one click must run both.
  b->onClick.calls.push_back({Handle<Object>(label), "SetText", ArgKind::String, Value("clicked")});
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  Frame();
  EXPECT_TRUE(UiAutomation::Click(b->gameObject()));
  EXPECT_EQ(label->text(), "clicked");
  EXPECT_EQ(clicks, 1);
  // Press is called directly, with no pointer involved, and must reach the listeners just as a tap
  // does.
  b->Press();
  EXPECT_EQ(clicks, 2);
  b->SetInteractable(false);
  b->Press();
  UiAutomation::Click(b->gameObject());
  EXPECT_EQ(clicks, 2);
  b->SetInteractable(true);
  // The button's own flag is on again here, so only the group on the same object can be what
  // blocks the press.
  b->gameObject().AddComponent<CanvasGroup>()->interactable = false;
  b->Press();
  EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, ToggleAndDropdownRespondToTaps) {
  auto* t = Control<Toggle>("Toggle", {0, 0, 50, 50});
  auto* d = Control<Dropdown>("Dropdown", {300, 400, 200, 40});
  GameObject* cap = Box("Caption", &d->gameObject(), {0, 0, 200, 40});
  d->captionText = cap->AddComponent<Text>();
  d->options = {"one", "two", "three"};
  d->RefreshShownValue();
  Frame();
  UiAutomation::Click(t->gameObject());
  EXPECT_FALSE(t->isOn());
  EXPECT_EQ(d->captionText->text(), "one");
  UiAutomation::Click(d->gameObject());
  ASSERT_TRUE(d->isShown());
  // This path depends on the names Dropdown::Show gives its objects and on the list hanging from
  // the canvas, not from the dropdown; rows are numbered from 0, so Item 2 is "three".
  GameObject* item = scene().Find("Canvas/Dropdown List/Content/Item 2");
  ASSERT_NE(item, nullptr);
  UiAutomation::Click(*item);
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(d->captionTextValue(), "three");
  EXPECT_FALSE(d->isShown());
}

TEST_F(ControlsTest, ScrollRectGlidesWithVelocityAndStopsAtTheEdge) {
  GameObject* view = Box("View", nullptr, {0, 0, 200, 200});
  view->AddComponent<Image>();
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = Box("Content", view, {0, 0, 200, 1000});
  auto* crt = AsRect(*content);
  // With pivot and anchors at the top left corner, an anchored y of 0 shows the top of the
  // content, and y grows as it scrolls towards the end.
  crt->SetPivot({0, 1});
  crt->SetAnchorMin({0, 1});
  crt->SetAnchorMax({0, 1});
  crt->SetAnchoredPosition({0, 0});
  scroll->content = crt;
  scroll->horizontal = false;
  scroll->movementType = MovementType::Clamped;
  Frame();
  scroll->SetVelocity({0, 5000});
  for (int i = 0; i < 30; ++i) Frame();
  const float y = crt->anchoredPosition().y;
  EXPECT_GT(y, 300);
  EXPECT_LT(scroll->velocity().y, 5000);
  // Long enough for the glide to run out. The limit is the content height less the view height,
  // 1000 - 200 = 800.
  for (int i = 0; i < 600; ++i) Frame();
  EXPECT_NEAR(crt->anchoredPosition().y, 800, 0.5f);  // bottom of the content at the bottom of the view
  // The wheel moves it back up.
  EventSystem::current()->ProcessScroll({100, 100}, {0, 1});
  // One notch of the wheel moves the content by 30 units, from 800 to 770.
  EXPECT_NEAR(crt->anchoredPosition().y, 770, 0.5f);
}

TEST_F(ControlsTest, LabelsShapeOnceAndStillFramesReshapeNothing) {
  GameObject* o = Box("Label", nullptr, {0, 0, 300, 40});
  auto* t = o->AddComponent<Text>();
  t->SetText("Hello");
  RenderSystem::DrawFrame();
  Frame();
  RenderSystem::DrawFrame();
  // The baseline is taken after two draws, so first-time shaping is already counted and the still
  // frames that follow must add nothing.
  const auto shapes = TextLayout::ShapeCount();
  for (int i = 0; i < 3; ++i) {
    Frame();
    RenderSystem::DrawFrame();
  }
  EXPECT_EQ(TextLayout::ShapeCount(), shapes);
  t->SetText("Hello again");
  RenderSystem::DrawFrame();
  EXPECT_GT(TextLayout::ShapeCount(), shapes);
  t->SetText(std::string(100000, 'x'));  // cut, with a warning
  RenderSystem::DrawFrame();
  // The cut must not touch the stored string: text() still returns all 100000 characters.
  EXPECT_EQ(t->text().size(), 100000u);
}

TEST_F(ControlsTest, MissingSpriteDrawsThePlaceholder) {
  GameObject* o = Box("Icon", nullptr, {0, 0, 30, 30});
  auto* img = o->AddComponent<Image>();
  {
    // The sprite dies at the end of this inner block, before the frame is drawn, which leaves the
    // image holding a handle to nothing.
    Sprite gone;  // set, then freed: the handle reads as missing
    img->SetSprite(&gone);
  }
  Frame();
  RenderSystem::DrawFrame();
  bool found = false;
  for (const auto& q : RenderSystem::lastFrame().quads())
    if (q.texture == Sprite::Placeholder()->texture.get()) found = true;
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace engine::testing
