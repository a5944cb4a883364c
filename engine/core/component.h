// Components: behaviour attached to a scene object.
//
// Lifecycle (main thread, see Scene for the frame order):
//   Awake       once, when the object is first shown in hierarchy (even if the component is
//               disabled); for one object, every component's Awake runs before any OnEnable
//   OnEnable    each time the component becomes enabled on an object shown in hierarchy
//   Start       once, before the component's first Update (at the next frame's update phase)
//   Update      every frame while enabled and shown; LateUpdate after every Update
//   OnDisable   when hidden (own flag or an ancestor's), disabled, or destroyed
//   OnDestroy   when destroyed (end of frame), if Awake ran
//   OnApplicationPause(bool), OnApplicationQuit, OnTransformChildrenChanged
// Update and LateUpdate are only called for classes that override them (DRESSUP_COMPONENT
// records which hooks a class has), so a frame costs nothing for components without them.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/value.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Routine;
class RoutineHandle;

enum ComponentHook : std::uint32_t {
  kHookUpdate = 1u << 0,
  kHookLateUpdate = 1u << 1,
};

class Component : public Object {
 public:
  using ReflectBase = Object;

  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, on an object shown in hierarchy, and not destroyed.
  bool isActiveAndEnabled() const { return live_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTransformChildrenChanged() {}

  virtual std::uint32_t HookMask() const { return 0; }

  // Components come from size-class pools: components of one class sit side by side, so the
  // per-frame pass over thousands of them streams through memory.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  // Components of the own object and its relatives (base types match derived ones).
  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInParent(bool includeHidden = true) const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeHidden = false) const;

  // Deferred calls and repeating timers in game time. They keep firing while the object is
  // hidden and end when this component is destroyed.
  void Invoke(double seconds, std::function<void()> action);
  void InvokeRepeating(double firstDelay, double period, std::function<void()> action);
  void CancelInvoke();

  // Routines run until they finish, or until this component's object is hidden or the
  // component is disabled or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopAllCoroutines();

  // Messages by operation name with at most one argument (see messages.h).
  void SendMessage(std::string_view method, const Value& arg = {}) const;
  void SendMessageUpwards(std::string_view method, const Value& arg = {}) const;
  void BroadcastMessage(std::string_view method, const Value& arg = {}) const;

  bool CompareTag(std::string_view tag) const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  friend class SceneBuilder;
  friend class SceneFileBuilder;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroying_ = false;
  std::int32_t updateSlot_ = -1;
  std::int32_t lateSlot_ = -1;
};

template <class T>
constexpr std::uint32_t HookMaskOf() {
  std::uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  return m;
}

}  // namespace engine

// Declares a reflected engine object class. Put it first in the class body.
#define DRESSUP_OBJECT(Class, Base)                                                   \
 public:                                                                              \
  using ReflectBase = Base;                                                           \
  const ::engine::TypeInfo& type() const override { return ::engine::TypeInfoOf<Class>(); } \
                                                                                      \
 private:

// The same for components; also records which per-frame hooks the class has.
#define DRESSUP_COMPONENT(Class, Base)                                                \
 public:                                                                              \
  using ReflectBase = Base;                                                           \
  const ::engine::TypeInfo& type() const override { return ::engine::TypeInfoOf<Class>(); } \
  std::uint32_t HookMask() const override { return ::engine::HookMaskOf<Class>(); }   \
                                                                                      \
 private:
