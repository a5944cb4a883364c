/*
 * Runs the banner as a small state machine fed by one shared queue. The Show overloads build an
 * entry and hand it to Enqueue, which starts it at once only when `queueWaiting_` says the banner
 * is idle. Reset closes the old entry, takes the next one and passes it to Set, which fills the
 * children and restarts the life span. Update then moves the banner to its target, calls Hide when
 * time is up, and calls Reset again once the banner has slid far enough. A swipe or a button press
 * joins the same path at Hide.
 */
#include "social/ui/custom_store_notification_viewer.h"

#include <algorithm>
#include <cmath>

#include "backend/kestrel_image_loader.h"
#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Loom::Social {

namespace {
engine::Handle<CustomStoreNotificationViewer>& InstanceSlot() {
  static engine::Handle<CustomStoreNotificationViewer> slot;
  return slot;
}

// Null when either the child or the component is missing. Callers skip that part, so a layout
// without an icon, say, still shows the rest.
template <class T>
T* ChildComponent(engine::GameObject& root, const std::string& path) {
  engine::GameObject* child = root.Find(path);
  return child ? child->GetComponent<T>() : nullptr;
}
}  // namespace

// Shared by the whole program, not held per viewer: entries left over when one viewer goes are
// taken, oldest first, by the next viewer that runs Reset.
std::deque<CustomStoreNotificationQueue>& CustomStoreNotificationQueue::queue() {
  static std::deque<CustomStoreNotificationQueue> q;
  return q;
}

CustomStoreNotificationViewer* CustomStoreNotificationViewer::Instance() { return InstanceSlot().get(); }

void CustomStoreNotificationViewer::Awake() {
  InstanceSlot() = engine::Handle<CustomStoreNotificationViewer>(this);
  startPos_ = {0, 0, 0};
}

// If another viewer has woken since, the slot is already its own and must stay, or Instance()
// would return null while a viewer exists.
void CustomStoreNotificationViewer::OnDestroy() {
  if (InstanceSlot().get() == this) InstanceSlot().reset();
}

void CustomStoreNotificationViewer::Start() {
  hidingSpeed_ = maxSpeed;
  // Set paints this same image with each entry's colour, so the original has to be remembered for
  // the Show overloads that take no colour.
  if (auto* top = ChildComponent<engine::Image>(gameObject(), "NotificationTop")) defaultColor_ = top->color();
}

// --- Requests ---------------------------------------------------------------------------------

void CustomStoreNotificationViewer::Enqueue(CustomStoreNotificationQueue entry) {
  CustomStoreNotificationQueue::Enqueue(std::move(entry));
  // When idle, no exit is under way that would end in Reset, so the entry has to be started here.
  // While a banner is up the entry just waits its turn.
  if (queueWaiting_) Reset();
}

void CustomStoreNotificationViewer::Show(const std::string& title, const std::string& description,
                                         const std::string& iconURL) {
  // Neither button text nor callback, which makes Set hide the button.
  Enqueue({title, description, "", iconURL, defaultColor_, {}});
}

void CustomStoreNotificationViewer::Show(const std::string& title, const std::string& description,
                                         const std::string& buttonText, const std::string& iconURL,
                                         engine::Color color, ASS::ResultCallback callback) {
  Enqueue({title, description, buttonText, iconURL, color, std::move(callback)});
}

void CustomStoreNotificationViewer::Show(const std::string& title, const std::string& description,
                                         const std::string& buttonText, const std::string& iconURL,
                                         ASS::ResultCallback callback) {
  Enqueue({title, description, buttonText, iconURL, defaultColor_, std::move(callback)});
}

void CustomStoreNotificationViewer::Show(const std::string& title, const std::string& description,
                                         const std::string& buttonText, const std::string& iconURL) {
  Enqueue({title, description, buttonText, iconURL, defaultColor_, {}});
}

// Only records the direction; Update does the moving. The sign is subtracted there, so +1 makes x
// fall.
void CustomStoreNotificationViewer::Hide(bool way) {
  hiding_ = true;
  hidingWay_ = way ? 1.0f : -1.0f;
}

// The old entry is settled before the next is taken, because Set overwrites `callback_`.
void CustomStoreNotificationViewer::Reset() {
  hiding_ = false;
  transform().SetLocalPosition(startPos_);
  if (!callback_.empty()) {
    // Left without a press (timed out, swiped or replaced).
    ASS::ResultCallback pending = std::move(callback_);
    // Emptied before the call, so that a callback which leads back into Reset is not told twice.
    // `queueWaiting_` is still false at this point, so a Show made from the callback only appends,
    // and the queue check below can pick it up.
    callback_ = {};
    pending.Invoke(false);
  }
  auto& q = CustomStoreNotificationQueue::queue();
  if (!q.empty()) {
    // Moved out first, since pop_front destroys the element; the local copy lives until Set has
    // returned.
    CustomStoreNotificationQueue next = std::move(q.front());
    q.pop_front();
    showing_ = true;
    Set(next);
  } else {
    showing_ = false;
    // Keeps Update from hiding an idle banner whose life span has run out, and lets the next
    // Enqueue start without waiting.
    queueWaiting_ = true;
  }
}

void CustomStoreNotificationViewer::Set(const CustomStoreNotificationQueue& entry) {
  showing_ = true;
  // The span runs from here, so the slide into place is part of it.
  remainLifeSpan_ = lifeSpan;
  queueWaiting_ = false;
  engine::GameObject& root = gameObject();
  if (auto* t = ChildComponent<engine::Text>(root, "NotificationTop/Title")) t->SetText(entry.title);
  if (auto* t = ChildComponent<engine::Text>(root, "NotificationTop/Description")) t->SetText(entry.description);
  if (auto* icon = ChildComponent<Kestrel::KestrelImageLoader>(root, "NotificationTop/Image")) icon->SetURL(entry.iconURL);
  if (auto* top = ChildComponent<engine::Image>(root, "NotificationTop")) top->SetColor(entry.color);
  // Kept even when there is no "Button" child; the false from Reset is then the only answer it can
  // get.
  callback_ = entry.callback;
  engine::GameObject* button = root.Find("Button");
  if (!button) return;
  // Either one is enough: a callback without text gets a button with an empty label, and text
  // without a callback gets a button that only dismisses the banner.
  const bool withButton = !entry.callback.empty() || !entry.buttonText.empty();
  button->SetActive(withButton);
  if (!withButton) return;
  if (auto* t = ChildComponent<engine::Text>(*button, "Text")) t->SetText(entry.buttonText);
  if (auto* b = button->GetComponent<engine::Button>()) {
    // The same button serves one entry after another. Without this, a press on the third entry
    // would run PressButton three times.
    b->onClick.RemoveAllListeners();
    engine::Handle<CustomStoreNotificationViewer> self(this);
    b->onClick.AddListener([self] {
      if (auto* v = self.get()) v->PressButton();
    });
  }
}

// `callback_` is already empty when the exit reaches Reset, so a pressed entry is not told false
// as well. A second press during the slide finds nothing to invoke and only repeats Hide.
void CustomStoreNotificationViewer::PressButton() {
  ASS::ResultCallback pressed = std::move(callback_);
  callback_ = {};
  if (!pressed.empty()) pressed.Invoke(true);  // once: the callback is dropped first
  Hide(true);
}

// --- Frames -------------------------------------------------------------------------------------

engine::Vector3 CustomStoreNotificationViewer::TargetLocal() const {
  // The target's world position is brought into the parent's space because Update compares it with
  // a local position. It is read afresh on each frame of the slide, so a target that moves is
  // followed.
  engine::Transform* t = target.get();
  if (!t) return startPos_;
  engine::GameObject* parent = gameObject().parent();
  return parent ? parent->transform().InverseTransformPoint(t->position()) : t->position();
}

void CustomStoreNotificationViewer::Update() {
  if (makeSimilation) {
    // Cleared first, so the samples are queued once and not again on the next frame.
    makeSimilation = false;
    Show("Error", "Similation 1", "error");
    Show("Warning", "Similation 2", "warning");
    Show("Info", "Similation 3", "info");
  }
  const float dt = static_cast<float>(engine::Time::deltaTime());
  engine::Transform& tr = transform();
  if (hiding_) {
    engine::Vector3 p = tr.localPosition();
    // With speed 500 and a frame of 0.02 s the step is 500 * 0.02 * 10 = 100 units, or 5000 units
    // a second.
    p.x -= hidingWay_ * hidingSpeed_ * dt * 10;
    tr.SetLocalPosition(p);
    float width = 0;
    if (auto* rt = engine::AsRect(tr)) width = rt->rect().width;
    // The exit ends when the banner is more than twice its width from x = 0: past 800 units for a
    // width of 400. Without a rect transform the width stays 0 and any offset is enough.
    if (std::fabs(p.x) / 2 > width) Reset();
  } else if (remainLifeSpan_ < 0 && !queueWaiting_) {
    Hide(true);
  }
  if (showing_) {
    const engine::Vector3 goal = TargetLocal();
    const engine::Vector3 cur = tr.localPosition();
    // Only the height decides. Once it is within 1 unit the slide stops for good, which leaves x
    // to the drag handlers.
    if (std::fabs(cur.y - goal.y) < 1) {
      showing_ = false;
    } else {
      // `k` is the share of the distance that remains after this frame. A frame of 0.016 s gives
      // 0.8, capped to just under one half, so 100 units shrink to about 50, 25, 12.5 and so on,
      // falling below 1 after seven steps.
      const float k = std::min(dt * 50, 0.49999f);
      tr.SetLocalPosition({goal.x + (cur.x - goal.x) * k, goal.y + (cur.y - goal.y) * k, goal.z + (cur.z - goal.z) * k});
    }
  }
  // Keeps falling while the banner is idle too, which is why the check above also asks for
  // `queueWaiting_`.
  remainLifeSpan_ -= dt;
}

// --- Swipe --------------------------------------------------------------------------------------

engine::Vector3 CustomStoreNotificationViewer::PointerLocal(engine::Vector2 screen) const {
  // The screen point is used as a world position at depth 0, then brought into the space of the
  // banner's local position.
  engine::GameObject* parent = gameObject().parent();
  const engine::Vector3 world{screen.x, screen.y, 0};
  return parent ? parent->transform().InverseTransformPoint(world) : world;
}

void CustomStoreNotificationViewer::OnBeginDrag(engine::PointerEventData& e) {
  firstMousePos_ = PointerLocal(e.position);
  dragStart_ = transform().localPosition();
  // The offset keeps the grabbed spot under the pointer: banner at x 0 and pointer at 30 give -30,
  // so a pointer at 50 puts the banner at 20.
  firstDiff_ = dragStart_ - firstMousePos_;
}

void CustomStoreNotificationViewer::OnDrag(engine::PointerEventData& e) {
  engine::Vector3 p = transform().localPosition();
  p.x = PointerLocal(e.position).x + firstDiff_.x;
  transform().SetLocalPosition(p);
}

void CustomStoreNotificationViewer::OnEndDrag(engine::PointerEventData& e) {
  const float dx = PointerLocal(e.position).x - firstMousePos_.x;
  // The length of the swipe counts, not its duration, and it becomes the exit speed: a drag of
  // -120 leaves to the left at 1200 units a second, while a drag of 3 is under the default
  // threshold of 5 and goes back to `dragStart_`.
  hidingSpeed_ = std::fabs(dx);
  if (hidingSpeed_ > dragSensevity) {
    Hide(dx < 0);  // thrown the way it was dragged
  } else {
    transform().SetLocalPosition(dragStart_);
  }
}

void CustomStoreNotificationViewer::Reflect(engine::TypeBuilder<CustomStoreNotificationViewer>& t) {
  using V = CustomStoreNotificationViewer;
  // The casts pick single overloads of Show. The two that take a callback are not registered.
  t.Field("dragSensevity", &V::dragSensevity)
      .Field("maxSpeed", &V::maxSpeed)
      .Field("lifeSpan", &V::lifeSpan)
      .Field("target", &V::target)
      .Field("makeSimilation", &V::makeSimilation)
      .Method("Show", static_cast<void (V::*)(const std::string&, const std::string&, const std::string&)>(&V::Show))
      .Method("Show", static_cast<void (V::*)(const std::string&, const std::string&, const std::string&,
                                              const std::string&)>(&V::Show))
      .Method("Hide", &V::Hide)
      .Method("Reset", &V::Reset);
}

}  // namespace Loom::Social
