#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/messages.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  owner_->scene().RefreshComponent(*this);
}

void Component::Invoke(double seconds, std::function<void()> action) {
  scene().timers().Schedule(this, seconds, 0, std::move(action));
}

void Component::InvokeRepeating(double firstDelay, double period, std::function<void()> action) {
  scene().timers().Schedule(this, firstDelay, period, std::move(action));
}

void Component::CancelInvoke() { scene().timers().CancelOwnedBy(this); }

RoutineHandle Component::StartCoroutine(Routine routine) { return scene().routines().Start(std::move(routine), this); }

void Component::StopAllCoroutines() { scene().routines().StopOwnedBy(this); }

void Component::SendMessage(std::string_view method, const Value& arg) const {
  ::engine::SendMessage(*owner_, method, arg);
}
void Component::SendMessageUpwards(std::string_view method, const Value& arg) const {
  ::engine::SendMessageUpwards(*owner_, method, arg);
}
void Component::BroadcastMessage(std::string_view method, const Value& arg) const {
  ::engine::BroadcastMessage(*owner_, method, arg);
}

bool Component::CompareTag(std::string_view tag) const { return owner_->tag == tag; }

}  // namespace engine
