// The scene: the tree of scene objects, and the frame loop that drives their components.
//
// Frame order (Tick), in one place:
//   1. input           hooks (the pointer and keyboard layer samples devices)
//   2. pointer events  hooks
//   3. main-thread queue and main-thread log subscribers
//   4. due timers, then routine resumptions (game time)
//   5. Start of components enabled since the last frame, then every Update
//   6. every LateUpdate
//   7. layout, then draw  hooks
//   8. end-of-frame waits, end-of-frame hooks (screenshots)
//   9. deferred destruction
// An exception escaping any callback is logged at exception level and the frame goes on.
// Main thread only. One scene is current at a time (Scene::Current()).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/time/routine.h"
#include "engine/time/timers.h"

namespace engine {

enum class FramePhase { Input, Pointer, Layout, Draw, EndOfFrame, Count };

class Scene {
 public:
  explicit Scene(std::string name = "Scene");
  ~Scene();  // destroys every object (OnDisable, OnDestroy)
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static Scene* Current();
  static void SetCurrent(Scene* scene);

  const std::string& name() const { return name_; }
  std::vector<GameObject*> roots() const;
  std::size_t rootCount() const { return roots_.size(); }
  GameObject* root(std::size_t i) const { return roots_[i].get(); }
  // "Root/Child/...": the first root of that name, then GameObject::Find.
  GameObject* Find(std::string_view path) const;

  // Every component of type T on objects shown in hierarchy (or on every object), in scene
  // order. Base types match derived ones.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeHidden = false) const {
    std::vector<T*> out;
    ForEachObject([&](const GameObject& o) {
      if (!includeHidden && !o.activeInHierarchy()) return;
      for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    });
    return out;
  }
  std::vector<Component*> FindObjectsOfType(const TypeInfo& type, bool includeHidden = false) const;
  // The first object shown in hierarchy with this tag.
  GameObject* FindWithTag(std::string_view tag) const;
  // Depth-first over the roots, children by sibling index.
  void ForEachObject(const std::function<void(const GameObject&)>& f) const;

  // Clones `original` (from this scene or a packaged template) with every component and
  // field; references into the cloned subtree are re-targeted to the copies. The clone keeps
  // the original's own flag and goes under `parent` (or becomes a root); if it is shown in
  // hierarchy its components wake before this returns.
  GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);

  // Takes effect at the end of the frame: OnDisable, OnDestroy, then every handle reads as
  // missing. A scene object takes its subtree with it.
  void Destroy(Object* object);
  // Runs pending destruction now (the frame loop does this at step 9).
  void FlushDestroyed();

  // One frame of `unscaledDelta` seconds (see the order above).
  void Tick(double unscaledDelta);
  // Runs pending Start steps (the first Tick does this before its Updates).
  void RunPendingStarts();

  void AddHook(FramePhase phase, std::function<void()> hook);
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();

  TimerQueue& timers() { return timers_; }
  RoutineRunner& routines() { return routines_; }
  RoutineRunner& globalRoutines() { return globalRoutines_; }

  // Internal to the object model.
  void AddRoot(std::unique_ptr<GameObject> o, int index = -1);
  std::unique_ptr<GameObject> TakeRoot(GameObject* o);
  void RefreshTree(GameObject& o);       // after a shown/hidden change of o's hierarchy
  void RefreshComponent(Component& c);  // after enable/disable/add
  void NotifyDisabled(Component& c);
  void OnTreeDetached(GameObject& o);

 private:
  void ActivateObject(GameObject& o);
  void RunHooks(FramePhase phase);
  void UpdateAll();
  void LateUpdateAll();
  void Compact();
  void DestroyNow(GameObject& o);
  void DestroyComponentNow(Component& c);
  void Unlist(Component& c);

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> updateList_;
  std::vector<Component*> lateList_;
  std::vector<Handle<Component>> pendingStart_;
  std::vector<Handle<Object>> pendingDestroy_;
  bool listsDirty_ = false;
  std::vector<std::function<void()>> hooks_[static_cast<int>(FramePhase::Count)];
  TimerQueue timers_;
  RoutineRunner routines_;
  RoutineRunner globalRoutines_;
  Scene* previous_ = nullptr;
};

// Makes `scene` current for a scope (tests, loaders).
class ScopedScene {
 public:
  explicit ScopedScene(Scene& s) : prev_(Scene::Current()) { Scene::SetCurrent(&s); }
  ~ScopedScene() { Scene::SetCurrent(prev_); }

 private:
  Scene* prev_;
};

// Runs `f` and logs an exception that escapes it (the frame goes on).
void Guarded(const char* what, const std::function<void()>& f);

}  // namespace engine
