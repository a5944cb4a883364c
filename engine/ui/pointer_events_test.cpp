/*
 * Drives the pointer system with simulated clicks, drags, touches and mouse input and checks which
 * object is hit and which handlers run in what order. Recorder and Shredder append to one shared
 * journal, which the tests compare with an expected list of strings. Each test builds its panels
 * first and then runs a layout or a frame before it relies on their positions.
 */
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/testing/ui_fixture.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_automation.h"

namespace engine::testing {
namespace {

// Shared by all handlers, so events of different objects appear in the order they happened. It
// outlives a single test, which is why SetUp clears it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// Writes every pointer event it gets as "name:event".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
  DRESSUP_COMPONENT(Recorder, Component)
 public:
  void Note(const char* what) { Journal().push_back(gameObject().name() + ":" + what); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnBeginDrag(PointerEventData& e) override {
    Note("begin");
    // A dragged entry lets the pointer through to what is under it.
    if (auto* g = gameObject().GetComponent<CanvasGroup>()) g->blocksRaycasts = false;
  }
  void OnDrag(PointerEventData& e) override {
    // Notes just the first drag event, so the expected journal does not depend on how many moves a
    // drag is split into.
    if (drags++ == 0) Note("drag");
    // The object follows the pointer, so its place changes during the drag.
    transform().SetPosition({e.position.x, e.position.y, 0});
  }
  void OnEndDrag(PointerEventData& e) override {
    // Tells whether the drop had already marked the object for destruction, which is how the drag
    // test proves that the drop came first.
    Note(gameObject().IsBeingDestroyed() ? "end(destroying)" : "end");
  }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  int drags = 0;
};

// A zone that takes drops and destroys what was dropped on it.
class Shredder : public Component, public IDropHandler, public IPointerEnterHandler {
  DRESSUP_COMPONENT(Shredder, Component)
 public:
  void OnDrop(PointerEventData& e) override {
    // The name is written down before the object is given up for destruction.
    Journal().push_back(gameObject().name() + ":drop " + (e.pointerDrag ? e.pointerDrag->name() : "?"));
    scene().Destroy(e.pointerDrag);
  }
  void OnPointerEnter(PointerEventData& e) override {
    // Shows that the dragged object is already known to a zone when the pointer enters it.
    Journal().push_back(gameObject().name() + ":enter with " + (e.pointerDrag ? e.pointerDrag->name() : "none"));
  }
};

class PointerEventsTest : public UiTest {
 protected:
  static void SetUpTestSuite() {
    // The static's initialiser runs once per process, so the types are not registered again if the
    // suite is set up a second time.
    static bool once = [] {
      Register<Recorder>("test.Recorder");
      Register<Shredder>("test.Shredder");
      return true;
    }();
    (void)once;
  }
  // A box with an Image, which gives the pointer something to hit.
  GameObject* Panel(const char* name, GameObject* parent, Rect r) {
    GameObject* o = Box(name, parent, r);
    o->AddComponent<Image>();
    return o;
  }
  void SetUp() override {
    UiTest::SetUp();
    Journal().clear();
  }
};

struct HitCase {
  const char* name;
  Vector2 at;
  const char* want;  // "" for nothing
};

TEST_F(PointerEventsTest, HitTestingFindsTopmostTargetThroughGroupsAndMasks) {
  GameObject* back = Panel("Back", nullptr, {0, 0, 400, 400});
  // Child rectangles are relative to their parent. Under covers 10 to 110 and Over 50 to 150 on
  // both axes, so (20, 20) meets just the first and (60, 60) meets both.
  Panel("Under", back, {10, 10, 100, 100});
  Panel("Over", back, {50, 50, 100, 100});  // later sibling: on top
  GameObject* ghost = Panel("Ghost", back, {200, 200, 100, 100});
  ghost->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  // Covers 200 to 250 on both axes, so (210, 210) lies on it; the answer is still Back, because
  // the parent's group lets the pointer through for its children too.
  Panel("GhostChild", ghost, {0, 0, 50, 50});
  GameObject* label = Box("Label", back, {300, 0, 50, 50});
  label->AddComponent<Text>()->raycastTarget = false;
  GameObject* view = Panel("View", back, {0, 300, 100, 50});
  view->AddComponent<RectMask2D>();
  // Reaches x 300 while the view ends at 100, so (150, 320) lies on the panel but outside the
  // mask.
  Panel("Clipped", view, {0, 0, 300, 50});  // sticks out of the view on the right
  // The last sibling and as large as Back: if inactive objects were hit, it would win at every
  // point inside.
  Panel("Hidden", back, {0, 0, 400, 400})->SetActive(false);
  UiSystem::UpdateLayout();

  const HitCase cases[] = {
      {"only the lower one", {20, 20}, "Under"},
      {"overlap goes to the later sibling", {60, 60}, "Over"},
      {"a group that lets the pointer through", {210, 210}, "Back"},
      {"a label that is not a target", {310, 10}, "Back"},
      {"inside the mask", {50, 320}, "Clipped"},
      {"outside the mask", {150, 320}, "Back"},
      {"off the canvas content", {500, 500}, ""},
  };
  for (const auto& c : cases) {
    GameObject* hit = UiSystem::Raycast(c.at);
    // No hit becomes an empty string, which matches the "" in the table.
    EXPECT_EQ(hit ? hit->name() : std::string(), c.want) << c.name;
  }
}

TEST_F(PointerEventsTest, TapOnAButtonLikeObjectIsDownUpClick) {
  GameObject* target = Panel("Target", nullptr, {100, 100, 100, 100});
  target->AddComponent<Recorder>();
  Panel("Child", target, {10, 10, 20, 20});  // events bubble up to the handler
  Frame();
  // The child spans 110 to 130, so the tap lands on it, yet the events are expected at Target,
  // which has the handlers.
  UiAutomation::ClickPoint({115, 115});
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Target:enter", "Target:down", "Target:up", "Target:click"}));
}

TEST_F(PointerEventsTest, DragOntoDropZoneDropsBeforeEndDragEvenWhenDestroyed) {
  GameObject* list = Panel("List", nullptr, {0, 0, 200, 600});
  GameObject* zone = Panel("Zone", nullptr, {400, 0, 400, 600});
  zone->AddComponent<Shredder>();
  GameObject* entry = Panel("Entry", list, {50, 50, 100, 50});
  // Recorder switches this group's blocksRaycasts off when the drag begins; without the group it
  // skips that.
  entry->AddComponent<CanvasGroup>();
  entry->AddComponent<Recorder>();
  Frame();
  Handle<GameObject> entryHandle(entry);

  EXPECT_TRUE(UiAutomation::Drag(*entry, *zone, 4));
  // The order is the contract: the release reaches the entry, then the zone takes the drop, and
  // the end of the drag comes last, still delivered to an entry that is being destroyed.
  const std::vector<std::string> want = {
      "Entry:enter", "Entry:down", "Entry:exit", "Entry:begin", "Entry:drag",
      "Zone:enter with Entry", "Entry:up", "Zone:drop Entry", "Entry:end(destroying)"};
  EXPECT_EQ(Journal(), want);
  EXPECT_TRUE(entryHandle);  // still there until the end of the frame
  Frame();
  EXPECT_FALSE(entryHandle);
}

TEST_F(PointerEventsTest, FramesCarryDeviceInputToThePointerSystem) {
  GameObject* target = Panel("Target", nullptr, {100, 100, 100, 100});
  target->AddComponent<Recorder>();
  Frame();
  // Press and release between two frames still make a tap.
  Input::Sink().OnMouseButton(0, true, {150, 150});
  // Both events arrive before the next frame, so that one frame has to produce the whole tap.
  Input::Sink().OnMouseButton(0, false, {150, 150});
  Frame();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Target:enter", "Target:down", "Target:up", "Target:click"}));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::touchCount(), 1);  // the mouse stands in for a finger
  Frame();
  // A finished touch is still counted in the frame that reports it and is gone one frame later.
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(PointerEventsTest, TwoInjectedFingersAreTwoTouches) {
  UiAutomation::Touch(1, 0, {100, 100});
  UiAutomation::Touch(2, 0, {300, 100});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // Only the second finger sends something for this frame, so the first must read as Stationary.
  // The delta is (320 - 300, 110 - 100) = (20, 10).
  UiAutomation::Touch(2, 1, {320, 110});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, (Vector2{20, 10}));
  UiAutomation::Touch(1, 2, {100, 100});
  UiAutomation::Touch(2, 2, {320, 110});
  Frame();
  // The lifted finger can still be read in this frame, with its Ended phase; the count falls to 0
  // in the next.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace engine::testing
