/*
 * Drives the life of scene objects: waking, starting, updating, cloning and destroying them, one
 * frame per Tick. RefreshTree carries a shown or hidden change down the tree, and RefreshComponent
 * turns it into Awake, OnEnable or OnDisable and keeps the update lists in step. A newly enabled
 * component waits in pendingStart_ until RunPendingStarts has called its Start, and then joins the
 * lists its HookMask asks for. Destroy only queues handles; FlushDestroyed does the freeing and
 * then compacts the lists.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/event_list.h"
#include "engine/core/main_thread.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/reflect/invoke.h"
#include "engine/time/time.h"

namespace engine {
namespace {
Scene* current = nullptr;

// Wraps a component callback so that whatever it throws is logged and the caller's loop reaches
// the next component. Something that is not a std::exception carries no message, so the
// component's type name is logged instead.
template <class F>
void Call(Component& c, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception("unknown exception in " + c.type().name);
  }
}
}  // namespace

void Guarded(const char* what, const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception(std::string("unknown exception in ") + what);
  }
}

Scene::Scene(std::string name) : name_(std::move(name)) {
  // Only the first scene makes itself current. With A alive and current, creating B leaves A
  // current and just records it in B, to be restored if B is current when it is destroyed.
  previous_ = current;
  if (!current) current = this;
}

Scene::~Scene() {
  // Everything goes through the normal destruction steps.
  for (auto& r : roots_) Destroy(r.get());
  // The loop above only queued the roots, so roots_ did not change under it. The callbacks run
  // here, while the timers and routines they may use still exist.
  FlushDestroyed();
  routines_.StopAll();
  globalRoutines_.StopAll();
  if (current == this) current = previous_;
}

Scene* Scene::Current() { return current; }
void Scene::SetCurrent(Scene* scene) { current = scene; }

std::vector<GameObject*> Scene::roots() const {
  std::vector<GameObject*> out;
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

GameObject* Scene::Find(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  // Roots may share a name, and a failed search goes on to the next one: for "A/B" with two roots
  // named A, the second is tried when the first has no B.
  for (const auto& r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    if (GameObject* found = r->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Scene::ForEachObject(const std::function<void(const GameObject&)>& f) const {
  for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->ForEachInTree(f);
}

std::vector<Component*> Scene::FindObjectsOfType(const TypeInfo& type, bool includeHidden) const {
  std::vector<Component*> out;
  ForEachObject([&](const GameObject& o) {
    if (!includeHidden && !o.activeInHierarchy()) return;
    for (const auto& c : o.components())
      if (c->type().IsA(type)) out.push_back(c.get());
  });
  return out;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObject([&](const GameObject& o) {
    // The walk cannot be stopped early, so the !found test keeps the first match and ignores later
    // ones.
    if (!found && o.activeInHierarchy() && o.tag == tag) found = const_cast<GameObject*>(&o);
  });
  return found;
}

void Scene::AddRoot(std::unique_ptr<GameObject> o, int index) {
  o->parent_ = nullptr;
  o->scene_ = this;
  // With three roots, index 1 inserts before the second, while -1, 3 or more append. Neither case
  // wakes anything; the caller refreshes the tree afterwards, as Instantiate does.
  if (index < 0 || index >= static_cast<int>(roots_.size())) roots_.push_back(std::move(o));
  else roots_.insert(roots_.begin() + index, std::move(o));
}

// Hands ownership to the caller: dropping the result frees the object with its subtree. Throws
// when the object is not a root of this scene.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* o) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [o](const auto& p) { return p.get() == o; });
  if (it == roots_.end()) throw std::logic_error(o->name() + " is not a root");
  auto self = std::move(*it);
  roots_.erase(it);
  return self;
}

// --- lifecycle -------------------------------------------------------------------------

void Scene::RefreshTree(GameObject& o) {
  // Reads the parent's stored state, so a parent has to be refreshed before its children; the
  // recursion below keeps that order.
  const bool parentShown = o.parent_ ? o.parent_->activeInHierarchy_ : true;
  const bool should = o.activeSelf_ && parentShown && !o.isPrefab_;
  if (should == o.activeInHierarchy_) return;  // the subtree keeps its state too
  o.activeInHierarchy_ = should;
  if (should) ActivateObject(o);
  else
    for (std::size_t i = 0; i < o.components_.size(); ++i) RefreshComponent(*o.components_[i]);
  if (o.childCount() == 0) return;
  // Works on a copy of the child list, because callbacks run by the recursion may change it. The
  // parent check below skips a child that was moved elsewhere meanwhile.
  std::vector<GameObject*> children;
  children.reserve(o.childCount());
  for (const auto& c : o.children_) children.push_back(c.get());
  for (GameObject* c : children)
    if (c->parent_ == &o) RefreshTree(*c);
}

void Scene::ActivateObject(GameObject& o) {
  // Every component wakes before any is enabled, so OnEnable can rely on its neighbours.
  for (std::size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i) {
    Component& c = *o.components_[i];
    if (c.awoken_) continue;
    // Set before the call, so a refresh triggered from inside Awake does not wake the component a
    // second time.
    c.awoken_ = true;
    Call(c, [&] { c.Awake(); });
  }
  // Both loops test activeInHierarchy_ again on each step, because a callback may hide the object;
  // the remaining components are then left alone.
  for (std::size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i) RefreshComponent(*o.components_[i]);
}

// Compares the state the component should have with live_ and acts only on a difference, so a
// repeated call does nothing. Callbacks can re-enter this method, which is why flags change before
// each call and are read again after it.
void Scene::RefreshComponent(Component& c) {
  GameObject& o = *c.owner_;
  const bool should = c.enabled_ && o.activeInHierarchy_ && !c.destroying_;
  if (should && !c.live_) {
    if (!c.awoken_) {
      c.awoken_ = true;
      Call(c, [&] { c.Awake(); });
      // Awake may have disabled the component, hidden its object or begun its destruction;
      // OnEnable must not follow then.
      if (!(c.enabled_ && o.activeInHierarchy_ && !c.destroying_)) return;
      if (c.live_) return;  // Awake enabled it through a nested refresh
    }
    c.live_ = true;
    Call(c, [&] { c.OnEnable(); });
    if (!c.live_) return;  // OnEnable disabled it again
    // A component that has never started is not listed yet, so no Update can come before its
    // Start. One that is enabled again has started already and is listed at once.
    if (!c.started_) {
      pendingStart_.emplace_back(&c);
    } else {
      if (c.HookMask() & kHookUpdate) {
        c.updateSlot_ = static_cast<std::int32_t>(updateList_.size());
        updateList_.push_back(&c);
      }
      if (c.HookMask() & kHookLateUpdate) {
        c.lateSlot_ = static_cast<std::int32_t>(lateList_.size());
        lateList_.push_back(&c);
      }
    }
  } else if (!should && c.live_) {
    c.live_ = false;
    // Unlisted before OnDisable runs, so even when this happens in the middle of an update pass
    // the component gets no further Update in it.
    Unlist(c);
    Call(c, [&] { c.OnDisable(); });
    // Disabling a component by itself leaves its routines running; they stop only when its object
    // is hidden or the component is being destroyed.
    if (!o.activeInHierarchy_ || c.destroying_) routines_.StopOwnedBy(&c);
  }
}

void Scene::NotifyDisabled(Component& c) { RefreshComponent(c); }

// Clears the entries instead of erasing them. UpdateAll and LateUpdateAll may be walking the lists
// by index, and the slots stored in other components must stay right; Compact closes the gaps
// later.
void Scene::Unlist(Component& c) {
  if (c.updateSlot_ >= 0) {
    updateList_[c.updateSlot_] = nullptr;
    c.updateSlot_ = -1;
    listsDirty_ = true;
  }
  if (c.lateSlot_ >= 0) {
    lateList_[c.lateSlot_] = nullptr;
    c.lateSlot_ = -1;
    listsDirty_ = true;
  }
}

void Scene::RunPendingStarts() {
  // Start may enable further components; they join this same pass.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].get();
    // Skips components that were destroyed, have already started or were disabled while waiting. A
    // disabled one is not lost: started_ is still false, so its next enabling queues it again.
    if (!c || c->started_ || !c->live_) continue;
    c->started_ = true;
    Call(*c, [&] { c->Start(); });
    if (!c->live_) continue;
    // The slot test prevents double listing. Start may disable and re-enable its own component,
    // and as started_ is already set, RefreshComponent has then listed it.
    if ((c->HookMask() & kHookUpdate) && c->updateSlot_ < 0) {
      c->updateSlot_ = static_cast<std::int32_t>(updateList_.size());
      updateList_.push_back(c);
    }
    if ((c->HookMask() & kHookLateUpdate) && c->lateSlot_ < 0) {
      c->lateSlot_ = static_cast<std::int32_t>(lateList_.size());
      lateList_.push_back(c);
    }
  }
  pendingStart_.clear();
}

void Scene::UpdateAll() {
  // Components listed during this pass (re-enabled ones) run from the next frame on.
  const std::size_t n = updateList_.size();
  // Components are spread over the heap; fetching a few ahead keeps large scenes linear.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n && updateList_[i + kAhead]) {
      const char* p = reinterpret_cast<const char*>(updateList_[i + kAhead]);
      __builtin_prefetch(p);
      __builtin_prefetch(p + 64);  // a component's own fields usually start on the next line
    }
    Component* c = updateList_[i];
    // Unlisted earlier in this pass or before it, and not yet compacted.
    if (!c) continue;
    try {
      c->Update();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
}

void Scene::LateUpdateAll() {
  const std::size_t n = lateList_.size();
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n && lateList_[i + kAhead]) __builtin_prefetch(lateList_[i + kAhead]);
    Component* c = lateList_[i];
    if (!c) continue;
    try {
      c->LateUpdate();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
}

// Closes the gaps left by Unlist, keeping the order and rewriting each moved component's slot. For
// [a, null, b], b moves from 2 to 1, its slot becomes 1 and the list shrinks to two.
void Scene::Compact() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  auto compact = [](std::vector<Component*>& list, std::int32_t Component::*slot) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[w] = list[r];
      list[w]->*slot = static_cast<std::int32_t>(w);
      ++w;
    }
    list.resize(w);
  };
  compact(updateList_, &Component::updateSlot_);
  compact(lateList_, &Component::lateSlot_);
}

// --- destruction ---------------------------------------------------------------------------

void Scene::Destroy(Object* object) {
  if (!object) return;
  if (auto* o = dynamic_cast<GameObject*>(object)) {
    if (o->destroying_) return;
    // Marks the object so that a second Destroy in the same frame is ignored; its callbacks and
    // freeing wait for FlushDestroyed.
    o->destroying_ = true;
    pendingDestroy_.emplace_back(o);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c) == c->owner_->transform_) {
      Log::Error("Destroying the transform of " + c->owner_->name() + " is not allowed; destroy the object");
      return;
    }
    // There is no such check here, so a component may be queued twice. The first entry frees it
    // and the second handle then reads as missing.
    pendingDestroy_.emplace_back(c);
  } else {
    Log::Warning("Scene::Destroy: " + object->name() + " is not a scene object or component");
  }
}

void Scene::FlushDestroyed() {
  // Callbacks may destroy more objects while a batch runs. Those land in the emptied
  // pendingDestroy_ and are handled by another round, so the loop ends only when nothing new was
  // queued.
  while (!pendingDestroy_.empty()) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& h : batch) {
      Object* o = h.get();
      if (!o) continue;  // went with an ancestor
      if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(*go);
      else DestroyComponentNow(*static_cast<Component*>(o));
    }
  }
  Compact();
}

void Scene::DestroyNow(GameObject& root) {
  // Disable everything first, then OnDestroy, then free.
  root.ForEachInTree([&](const GameObject& go) {
    auto& o = const_cast<GameObject&>(go);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      // With this flag set, RefreshComponent wants the component off: a live one is unlisted, gets
      // OnDisable and loses its routines.
      c.destroying_ = true;
      RefreshComponent(c);
    }
  });
  root.ForEachInTree([&](const GameObject& go) {
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
      Component& c = *go.components_[i];
      // OnDestroy is paired with Awake: a component whose object was never shown gets neither.
      if (c.awoken_) Call(c, [&] { c.OnDestroy(); });
      routines_.StopOwnedBy(&c);
      timers_.CancelOwnedBy(&c);
      // Remove any pending-start entry pointing here (handles would read missing anyway).
    }
  });
  GameObject* parent = root.parent_;
  if (root.isPrefab_) return;  // prefabs are freed by their owner
  if (parent) {
    auto& list = parent->children_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &root; });
    // Ownership is taken out and the empty entry erased before the object is freed, so the
    // parent's child list holds no dead entry while destructors and the callbacks below run.
    std::unique_ptr<GameObject> dead = std::move(*it);
    list.erase(it);
    dead.reset();
    for (std::size_t i = 0; i < parent->components_.size(); ++i) {
      Component& c = *parent->components_[i];
      Call(c, [&] { c.OnTransformChildrenChanged(); });
    }
  } else {
    // Owns the root until the end of this block, where it is freed with its subtree.
    auto dead = TakeRoot(&root);
  }
}

void Scene::DestroyComponentNow(Component& c) {
  c.destroying_ = true;
  RefreshComponent(c);
  if (c.awoken_) Call(c, [&] { c.OnDestroy(); });
  routines_.StopOwnedBy(&c);
  timers_.CancelOwnedBy(&c);
  auto& list = c.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void Scene::OnTreeDetached(GameObject&) {}

// --- cloning -------------------------------------------------------------------------------

namespace {

using ObjectMap = std::unordered_map<const Object*, Object*>;

// Copies fields directly and saved properties through their getter and setter, using a temporary
// value. References still point at the originals afterwards; RetargetRecord redirects them in a
// later pass.
void CopyMembers(const TypeInfo& type, Object& from, Object& to) {
  void* src = ObjectAddress(from);
  void* dst = ObjectAddress(to);
  type.ForEachField([&](const FieldInfo& f, const TypeInfo& owner) {
    // Types that have no copy function are skipped, so the clone keeps the value its factory gave
    // it.
    if (!f.type->copy) return;
    f.type->copy(f.address(type.CastTo(dst, owner)), f.address(type.CastTo(src, owner)));
  });
  type.ForEachProperty([&](const PropertyInfo& p, const TypeInfo& owner) {
    if (!p.saved || !p.set || !p.type->makeDefault) return;
    auto tmp = p.type->makeDefault();
    p.get(type.CastTo(src, owner), tmp.get());
    p.set(type.CastTo(dst, owner), tmp.get());
  });
}

void Retarget(const TypeDesc& d, void* p, const ObjectMap& map);

void RetargetRecord(const TypeInfo& cls, void* p, const ObjectMap& map) {
  cls.ForEachField([&](const FieldInfo& f, const TypeInfo& owner) { Retarget(*f.type, f.address(cls.CastTo(p, owner)), map); });
}

// Redirects the references inside one value, descending into records, lists and maps. Only objects
// found in the map are replaced: a reference to a cloned child moves to its copy, while one to
// something outside the subtree stays as it is.
void Retarget(const TypeDesc& d, void* p, const ObjectMap& map) {
  switch (d.kind) {
    case TypeKind::ObjectRef: {
      Object* o = d.refGet(p);
      if (!o) return;
      auto it = map.find(o);
      if (it != map.end()) d.refSet(p, it->second);
      return;
    }
    case TypeKind::Record:
      if (const TypeInfo* cls = d.Class()) RetargetRecord(*cls, p, map);
      return;
    case TypeKind::List:
      for (std::size_t i = 0, n = d.listSize(p); i < n; ++i) Retarget(*d.element, d.listAt(p, i), map);
      return;
    case TypeKind::Map:
      d.mapForEach(p, [&](const std::string&, void* e) { Retarget(*d.element, e, map); });
      return;
    case TypeKind::Events:
      // An event call can refer to an object in two places, as its target and as its argument, and
      // each is looked up separately.
      for (auto& call : static_cast<EventList*>(p)->calls) {
        if (Object* t = call.target.get()) {
          auto it = map.find(t);
          if (it != map.end()) call.target = it->second;
        }
        if (Object* a = call.arg.AsObject()) {
          auto it = map.find(a);
          if (it != map.end()) call.arg = Value(it->second);
        }
      }
      return;
    default:
      return;  // shared records stay shared; scalars have nothing to re-target
  }
}

}  // namespace

class SceneBuilder {
 public:
  // Builds the bare copy of a subtree: objects and components with their own flags, but no
  // component members yet. It fills the map from originals to copies and the list of component
  // pairs that the later passes of Instantiate work from.
  static std::unique_ptr<GameObject> CloneTree(Scene& scene, const GameObject& src, ObjectMap& map,
                                               std::vector<std::pair<Component*, Component*>>& pairs) {
    std::unique_ptr<GameObject> o(new GameObject(scene, src.name()));
    o->activeSelf_ = src.activeSelf_;
    o->layer = src.layer;
    o->tag = src.tag;
    map[&src] = o.get();
    for (std::size_t i = 0; i < src.components_.size(); ++i) {
      const Component& sc = *src.components_[i];
      const TypeInfo& type = sc.type();
      if (!type.create) throw std::logic_error("cannot clone " + type.name + ": it has no factory");
      // The factory result is an address of the concrete type, so it is converted to its Component
      // base before use.
      auto* c = static_cast<Component*>(type.CastTo(type.create(), TypeInfoOf<Component>()));
      c->owner_ = o.get();
      c->enabled_ = sc.enabled_;
      // Relies on the transform being the first component of every object; the cast is unchecked.
      if (i == 0) {
        o->transform_ = static_cast<Transform*>(c);
      }
      o->components_.emplace_back(c);
      map[&sc] = c;
      pairs.emplace_back(const_cast<Component*>(&sc), c);
    }
    for (const auto& child : src.children_) {
      auto copy = CloneTree(scene, *child, map, pairs);
      copy->parent_ = o.get();
      o->children_.push_back(std::move(copy));
    }
    return o;
  }
};

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
  ObjectMap map;
  std::vector<std::pair<Component*, Component*>> pairs;
  auto clone = SceneBuilder::CloneTree(*this, original, map, pairs);
  for (auto& [from, to] : pairs) CopyMembers(from->type(), *from, *to);
  // Needs the complete map and the copied members, hence a separate pass. A reference in the first
  // component may name one in the last child, whose copy exists only once the whole tree is built.
  for (auto& [from, to] : pairs) {
    const TypeInfo& type = to->type();
    RetargetRecord(type, ObjectAddress(*to), map);
  }
  GameObject* out = clone.get();
  if (parent) {
    clone->parent_ = parent;
    parent->children_.push_back(std::move(clone));
    for (std::size_t i = 0; i < parent->components_.size(); ++i) {
      Component& c = *parent->components_[i];
      Call(c, [&] { c.OnTransformChildrenChanged(); });
    }
  } else {
    AddRoot(std::move(clone));
  }
  // Comes after attaching, because whether the clone is shown depends on its parent, and after
  // retargeting, so Awake already sees references to the copies.
  RefreshTree(*out);
  return out;
}

// --- frame ---------------------------------------------------------------------------------

void Scene::AddHook(FramePhase phase, std::function<void()> hook) {
  hooks_[static_cast<int>(phase)].push_back(std::move(hook));
}

void Scene::RunHooks(FramePhase phase) {
  auto& list = hooks_[static_cast<int>(phase)];
  for (std::size_t i = 0; i < list.size(); ++i) {
    try {
      list[i]();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
}

void Scene::Tick(double unscaledDelta) {
  // Makes this scene current for the frame and puts the earlier one back at the end; if there was
  // none, this scene stays current.
  Scene* prev = current;
  current = this;
  Time::Advance(unscaledDelta);
  RunHooks(FramePhase::Input);
  RunHooks(FramePhase::Pointer);
  MainThread::Drain();
  Log::DrainMainThread();
  timers_.RunDue(Time::time());
  routines_.Resume(false);
  globalRoutines_.Resume(false);
  // Start runs after timers and routines, so a component they enable is started and gets its first
  // Update in the same frame.
  RunPendingStarts();
  UpdateAll();
  LateUpdateAll();
  RunHooks(FramePhase::Layout);
  RunHooks(FramePhase::Draw);
  routines_.Resume(true);
  globalRoutines_.Resume(true);
  RunHooks(FramePhase::EndOfFrame);
  FlushDestroyed();
  Log::DrainMainThread();
  current = prev ? prev : this;
}

void Scene::SendApplicationPause(bool paused) {
  // Goes through a list gathered beforehand, so the state is tested again just before each call:
  // an earlier callback may have disabled a later component.
  for (Component* c : FindObjectsOfType<Component>(false))
    if (c->isActiveAndEnabled()) Call(*c, [&] { c->OnApplicationPause(paused); });
}

void Scene::SendApplicationQuit() {
  for (Component* c : FindObjectsOfType<Component>(false))
    if (c->isActiveAndEnabled()) Call(*c, [&] { c->OnApplicationQuit(); });
}

}  // namespace engine
