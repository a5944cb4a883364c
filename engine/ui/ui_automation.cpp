/*
 * Drives the UI from code by two routes. Clicks and drags go straight to the current EventSystem
 * and have taken effect on return, while text, keys and touches go to the Input sink. Positions
 * come from ScreenCenter, whose layout update also refreshes the rectangles that the hit test in
 * Lands reads, so it has to run first.
 */
#include "engine/ui/ui_automation.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
EventSystem* System() {
  EventSystem* es = EventSystem::current();
  if (!es) Log::Warning("UiAutomation: the scene has no enabled EventSystem; pointer input goes nowhere");
  return es;
}

// A hit on a descendant counts as the target, so a label lying over its own button still passes.
bool Lands(GameObject& target, Vector2 at) {
  GameObject* hit = UiSystem::Raycast(at);
  if (hit && (hit == &target || hit->IsChildOf(target))) return true;
  Log::Warning("UiAutomation: the pointer at the centre of " + target.Path() + " lands on " +
               (hit ? hit->Path() : std::string("nothing")));
  return false;
}
}  // namespace

Vector2 UiAutomation::ScreenCenter(GameObject& target) {
  UiSystem::UpdateLayout();
  RectTransform* rt = AsRect(target);
  if (!rt) {
    Vector3 p = target.transform().position();
    return {p.x, p.y};
  }
  Rect r = rt->worldRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

void UiAutomation::ClickPoint(Vector2 at) {
  EventSystem* es = System();
  if (!es) return;
  es->ProcessPointer({PointerSample::Move, -1, 0, at});
  es->ProcessPointer({PointerSample::Down, -1, 0, at});
  es->ProcessPointer({PointerSample::Up, -1, 0, at});
}

bool UiAutomation::Click(GameObject& target) {
  Vector2 at = ScreenCenter(target);
  // Tested before the click, since a handler may move or hide the target.
  bool ok = Lands(target, at);
  ClickPoint(at);
  return ok;
}

void UiAutomation::DragPoints(Vector2 from, Vector2 to, int steps) {
  EventSystem* es = System();
  if (!es) return;
  // With no steps the loop would send no moves, and the release would come without any travel.
  if (steps < 1) steps = 1;
  UiSystem::UpdateLayout();
  es->ProcessPointer({PointerSample::Move, -1, 0, from});
  es->ProcessPointer({PointerSample::Down, -1, 0, from});
  for (int i = 1; i <= steps; ++i) {
    // The last step gives t = 1, so the drag reaches `to` before the release: 4 steps from x = 0
    // to x = 100 visit 25, 50, 75 and 100.
    float t = static_cast<float>(i) / steps;
    // Handlers move objects while dragging; the next hit test must see where they went.
    UiSystem::UpdateLayout();
    es->ProcessPointer({PointerSample::Move, -1, 0, from + (to - from) * t});
  }
  UiSystem::UpdateLayout();
  es->ProcessPointer({PointerSample::Up, -1, 0, to});
}

bool UiAutomation::Drag(GameObject& from, GameObject& to, int steps) {
  Vector2 a = ScreenCenter(from);
  // Both centres are fixed before the press, so a destination that shifts during the drag is not
  // followed. Only the start is hit-tested.
  Vector2 b = ScreenCenter(to);
  bool ok = Lands(from, a);
  DragPoints(a, b, steps);
  return ok;
}

void UiAutomation::Type(const std::string& utf8) { Input::Sink().OnText(utf8); }

void UiAutomation::Key(const std::string& name) {
  Input::Sink().OnKey(name, true);
  Input::Sink().OnKey(name, false);
}

void UiAutomation::Touch(int fingerId, int phase, Vector2 position) { Input::Sink().OnTouch(fingerId, phase, position); }

}  // namespace engine
