/*
 * Supplies the memory for components and passes their calls on to the owner object and its scene.
 * Timers and routines are filed under the component's own pointer, which is how the cancel calls
 * find them. The owner is null until set after construction, so a component's constructor must not
 * use these calls.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/messages.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

Component::~Component() = default;

namespace {
// Free lists per 16-byte size class, carved from 64 KiB blocks; main thread only, like
// every scene change. Blocks are kept for the process (components come and go in waves).
constexpr std::size_t kClass = 16, kMaxPooled = 1024, kBlock = 64 * 1024;
// Overlays a freed slot, so the free list needs no memory of its own.
struct FreeNode {
  FreeNode* next;
};
// Indexed by size class, 1 to 64; bump and left describe the unused end of the current block.
struct Pools {
  FreeNode* free[kMaxPooled / kClass + 1] = {};
  char* bump[kMaxPooled / kClass + 1] = {};
  std::size_t left[kMaxPooled / kClass + 1] = {};
};
Pools& ThePools() {
  // Never deleted, so components destroyed during static destruction can still return their slots.
  static Pools* p = new Pools;
  return *p;
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPooling = false;  // let the sanitizers see every component's lifetime
#else
constexpr bool kPooling = true;
#endif

void* Component::operator new(std::size_t size) {
  if (!kPooling || size > kMaxPooled) return ::operator new(size);
  // Rounds up: 100 bytes gives class 7, a 112-byte slot.
  const std::size_t k = (size + kClass - 1) / kClass;
  const std::size_t bytes = k * kClass;
  Pools& p = ThePools();
  if (FreeNode* n = p.free[k]) {
    p.free[k] = n->next;
    return n;
  }
  // The old block's tail is dropped: 585 slots of 112 bytes leave 16 unused.
  if (p.left[k] < bytes) {
    p.bump[k] = static_cast<char*>(::operator new(kBlock));
    p.left[k] = kBlock;
  }
  void* out = p.bump[k];
  p.bump[k] += bytes;
  p.left[k] -= bytes;
  return out;
}

void Component::operator delete(void* ptr, std::size_t size) noexcept {
  if (!ptr) return;
  // Must mirror the test in operator new, or a heap pointer would enter a free list.
  if (!kPooling || size > kMaxPooled) {
    ::operator delete(ptr);
    return;
  }
  const std::size_t k = (size + kClass - 1) / kClass;
  auto* n = static_cast<FreeNode*>(ptr);
  Pools& p = ThePools();
  n->next = p.free[k];
  p.free[k] = n;
}

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // Set first, since RefreshComponent receives only the component.
  enabled_ = on;
  owner_->scene().RefreshComponent(*this);
}

void Component::Invoke(double seconds, std::function<void()> action) {
  // Period 0 means a single call.
  scene().timers().Schedule(this, seconds, 0, std::move(action));
}

void Component::InvokeRepeating(double firstDelay, double period, std::function<void()> action) {
  scene().timers().Schedule(this, firstDelay, period, std::move(action));
}

void Component::CancelInvoke() { scene().timers().CancelOwnedBy(this); }

RoutineHandle Component::StartCoroutine(Routine routine) { return scene().routines().Start(std::move(routine), this); }

void Component::StopAllCoroutines() { scene().routines().StopOwnedBy(this); }

// Without the leading qualifier the name would find this member, not the free function.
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
