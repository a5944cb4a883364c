/*
 * Turns pointer samples into handler calls, keeping one Pointer record per pointer id between
 * samples. Down, Move and Up share the same opening: Fill rebuilds the event data from the record,
 * a raycast finds the object under the pointer, and Hover settles exits and enters before anything
 * else is delivered. Negative ids are mouse buttons and ids from zero up are fingers, whose
 * records end with their release. Records refer to objects through handles, so what was pressed or
 * dragged is looked up anew on each sample.
 */
#include "engine/ui/event_system.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
EventSystem* g_current = nullptr;

bool IsAncestorOrSelf(const GameObject* a, const GameObject* of) {
  for (const GameObject* o = of; o; o = o->parent())
    if (o == a) return true;
  return false;
}
}  // namespace

EventSystem* EventSystem::current() { return g_current; }

void EventSystem::OnEnable() {
  if (g_current && g_current != this) Log::Warning("a second EventSystem was enabled; the last one takes the pointer");
  g_current = this;
  UiSystem::Install(scene());
}

void EventSystem::OnDisable() {
  // Only the system that currently holds the pointer clears it, so disabling an older system
  // leaves the newer one in charge.
  if (g_current == this) g_current = nullptr;
  pointers_.clear();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selected_.get() == go) return;
  PointerEventData data;
  GameObject* old = selected_.get();
  // The new selection is stored before any handler runs, so OnDeselect already reads it. If that
  // handler selects something else, the test below sees the change and go gets no OnSelect.
  selected_ = go;
  if (old) Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
  if (go && selected_.get() == go) Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(data); });
}

// A pointer without a record, such as a finger that is not down, counts as over nothing.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  for (const auto& p : pointers_)
    if (p.id == pointerId) return p.enter.get() != nullptr;
  return false;
}

// Adding a record can reallocate the vector, so a reference obtained earlier must not be used
// after asking for a new id.
EventSystem::Pointer& EventSystem::PointerFor(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return p;
  pointers_.push_back({});
  pointers_.back().id = id;
  pointers_.back().data.pointerId = id;
  return pointers_.back();
}

void EventSystem::Process() {
  for (const PointerSample& s : Input::pointerEvents()) ProcessPointer(s);
  Vector2 wheel = Input::mouseScrollDelta();
  if (wheel.x != 0 || wheel.y != 0) ProcessScroll(Input::mousePosition(), wheel);
}

void EventSystem::ProcessPointer(const PointerSample& s) {
  // Mouse moves arrive only as id -1, whichever button is held. Passing them to each negative id
  // lets a drag with button 1 (id -2) advance too, and asking for id -1 first makes hovering work
  // before the first click.
  if (s.kind == PointerSample::Move && s.pointerId < 0) {
    // The mouse moves every button's pointer; the left one carries the hover.
    PointerFor(-1);
    for (std::size_t i = 0; i < pointers_.size(); ++i)
      if (pointers_[i].id < 0) Move(pointers_[i], s.position);
    return;
  }
  Pointer& p = PointerFor(s.pointerId);
  switch (s.kind) {
    case PointerSample::Down: Down(p, s.position, s.button); break;
    case PointerSample::Move: Move(p, s.position); break;
    case PointerSample::Up: Up(p, s.position); break;
  }
  if (s.kind == PointerSample::Up && s.pointerId >= 0) {
    // A lifted finger is gone: it hovers nothing.
    Pointer& q = PointerFor(s.pointerId);
    // With no hit there is no shared ancestor, so the exit calls run from the hovered object up to
    // the root. This has to happen before the record, which remembers that object, is erased.
    Hover(q, nullptr);
    std::erase_if(pointers_, [&](const Pointer& x) { return x.id == s.pointerId; });
  }
}

void EventSystem::Fill(Pointer& p, Vector2 position) {
  PointerEventData& d = p.data;
  d.Reset();
  // Taken before p.position is overwritten on the next line: going from (10, 5) to (14, 5) gives
  // (4, 0).
  d.delta = position - p.position;
  d.position = p.position = position;
  d.pressPosition = p.pressPosition;
  d.pointerEnter = p.enter.get();
  d.pointerPress = p.press.get();
  d.rawPointerPress = p.rawPress.get();
  d.pointerDrag = p.drag.get();
  d.pointerPressRaycast = {p.pressHit.get(), p.pressPosition};
  d.dragging = p.dragging;
  d.eligibleForClick = p.eligibleForClick;
}

void EventSystem::Hover(Pointer& p, GameObject* hit) {
  GameObject* old = p.enter.get();
  if (old == hit) return;
  PointerEventData& d = p.data;
  // The nearest object both chains share gets neither exit nor enter.
  GameObject* common = nullptr;
  // Moving from A/B/C to A/D finds A as the shared object: C and then B get exit, D gets enter,
  // and A hears nothing.
  for (GameObject* o = old; o && hit; o = o->parent())
    if (IsAncestorOrSelf(o, hit)) {
      common = o;
      break;
    }
  for (GameObject* o = old; o && o != common; o = o->parent())
    Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  // Changed between the two loops, so exit handlers still see the old object in pointerEnter and
  // enter handlers see the new one.
  p.enter = hit;
  d.pointerEnter = hit;
  for (GameObject* o = hit; o && o != common; o = o->parent())
    Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void EventSystem::Down(Pointer& p, Vector2 position, int button) {
  if (p.pressed) Up(p, position);  // a press without its release: close it first
  Fill(p, position);
  PointerEventData& d = p.data;
  // The jump from the last known position to the press is not movement.
  d.delta = {};
  d.button = static_cast<InputButton>(button < 0 || button > 2 ? 0 : button);
  GameObject* hit = UiSystem::Raycast(position);
  d.pointerCurrentRaycast = {hit, position};
  Hover(p, hit);

  p.pressed = true;
  p.dragging = false;
  p.eligibleForClick = true;
  p.pressPosition = position;
  p.pressHit = hit;
  p.rawPress = hit;
  d.pressPosition = position;
  d.pointerPressRaycast = {hit, position};
  d.rawPointerPress = hit;
  d.eligibleForClick = true;
  d.dragging = false;

  // Pressing where nothing upwards takes selection yields null, which clears the current
  // selection. This comes before pointer-down, so that handler already sees the new selection.
  GameObject* sel = GetEventHandler<ISelectHandler>(hit);
  if (sel != selected_.get()) SetSelectedGameObject(sel);

  // The receiver becomes the press target. Up clicks only when that is also the nearest click
  // handler, so a child that handles down but not click keeps its parent from being clicked.
  GameObject* press = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
  p.press = press;
  d.pointerPress = press;
  const double now = Time::unscaledTime();
  // The interval runs from press to press in unscaled time, so slowing the game does not stretch
  // it. A press 0.2 s after the stored one adds to the count; one 0.4 s after starts again at 1.
  d.clickCount = (press && now - d.clickTime < 0.3) ? d.clickCount + 1 : 1;
  d.clickTime = now;

  GameObject* drag = GetEventHandler<IDragHandler>(hit);
  p.drag = drag;
  d.pointerDrag = drag;
  if (drag) Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Move(Pointer& p, Vector2 position) {
  Fill(p, position);
  PointerEventData& d = p.data;
  GameObject* hit = UiSystem::Raycast(position);
  d.pointerCurrentRaycast = {hit, position};
  Hover(p, hit);
  if (!p.pressed) return;
  GameObject* drag = p.drag.get();
  if (!drag) return;
  if (!p.dragging) {
    Vector2 moved = position - p.pressPosition;
    // Measured from the press, not from the last move, so slow movement adds up. With a threshold
    // of 10, an offset of (6, 8) is exactly 10 and starts the drag, while (6, 7) does not.
    if (std::hypot(moved.x, moved.y) < static_cast<float>(pixelDragThreshold)) return;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    // Set after the call, so OnBeginDrag still sees dragging as false. An object that takes both
    // press and drag skips the block below and gets its pointer-up at the release.
    p.dragging = d.dragging = true;
    if (GameObject* press = p.press.get(); press && press != drag) {
      // A drag is not a tap: release the press without a click.
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      p.eligibleForClick = d.eligibleForClick = false;
      p.press = nullptr;
      p.rawPress = nullptr;
      d.pointerPress = d.rawPointerPress = nullptr;
    }
  }
  // Read again because a begin-drag or pointer-up handler above may have led to the drag being
  // cleared.
  if ((drag = p.drag.get())) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Up(Pointer& p, Vector2 position) {
  // A release without a press does nothing, so a repeated one sends no second pointer-up or
  // end-drag.
  if (!p.pressed) return;
  Fill(p, position);
  PointerEventData& d = p.data;
  GameObject* hit = UiSystem::Raycast(position);
  d.pointerCurrentRaycast = {hit, position};
  Hover(p, hit);

  GameObject* press = p.press.get();
  if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  // Handlers are compared, not hits: pressing a button's label and releasing over its icon still
  // clicks the button.
  GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(hit);
  if (press && press == clickTarget && p.eligibleForClick)
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (p.dragging) {
    ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(d); });
    if (GameObject* drag = p.drag.get()) Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  }
  // Cleared only after the last handler, because drop and end-drag handlers still need pointerDrag
  // and dragging.
  p.pressed = p.dragging = p.eligibleForClick = false;
  p.press = p.rawPress = p.drag = nullptr;
  d.pointerPress = d.rawPointerPress = d.pointerDrag = nullptr;
  d.dragging = false;
}

void EventSystem::ProcessScroll(Vector2 position, Vector2 delta) {
  // Fresh event data, so scrolling leaves the pointer records and their press state alone.
  PointerEventData d;
  d.position = position;
  d.scrollDelta = delta;
  GameObject* hit = UiSystem::Raycast(position);
  d.pointerCurrentRaycast = {hit, position};
  ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(d); });
}

void EventSystem::Reflect(TypeBuilder<EventSystem>& t) {
  t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
      .Method("SetSelectedGameObject", &EventSystem::SetSelectedGameObject)
      .ReadOnly("currentSelectedGameObject", &EventSystem::currentSelectedGameObject);
}

}  // namespace engine
