/*
 * Keeps callbacks by position so that one registration can be silenced without moving the others.
 * Append gives out the index, a tracker holds it, and Clear passes it back to Replace.
 */
#include "backend/listener_tracker.h"

namespace Loom::Kestrel {

std::int32_t EventCallbackList::Append(EventCallback callback) {
  std::lock_guard lock(mutex_);
  callbacks_.push_back(std::move(callback));
  // Computed under the same lock as the push, so a concurrent Append cannot shift it; the first
  // callback gets 0.
  return static_cast<std::int32_t>(callbacks_.size() - 1);
}

void EventCallbackList::Replace(std::int32_t index, EventCallback callback) {
  std::lock_guard lock(mutex_);
  // An index outside the list is ignored, including a tracker's initial -1.
  if (index >= 0 && static_cast<std::size_t>(index) < callbacks_.size()) callbacks_[index] = std::move(callback);
}

std::vector<EventCallback> EventCallbackList::Snapshot() const {
  std::lock_guard lock(mutex_);
  return callbacks_;
}

std::size_t EventCallbackList::size() const {
  std::lock_guard lock(mutex_);
  return callbacks_.size();
}

void ListenerTracker::Clear() {
  // One shared do-nothing callback for every cleared slot.
  static const EventCallback nothing = [](const Json&) {};
  if (list) list->Replace(index, nothing);
}

void ListenerTracker::Reflect(engine::TypeBuilder<ListenerTracker>& t) {
  t.ReadOnly("success", &ListenerTracker::GetSuccess)
      .ReadOnly("index", &ListenerTracker::GetIndex)
      .Method("Clear", &ListenerTracker::Clear);
}

}  // namespace Loom::Kestrel
