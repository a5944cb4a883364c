/*
 * Keeps the object tree consistent while nodes are created, moved, reordered, shown and hidden. A
 * node is owned through a unique_ptr in its parent's child list or in the scene's roots, and a
 * move carries that pointer through a local variable from one list to the other. Once the links
 * are in place, the scene is asked to refresh the subtree, since its shown state depends on its
 * ancestors. Parents hear of changed children through a component hook, whose exceptions are
 * logged so that one failing component does not stop the rest.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene) { setName(std::move(name)); }

GameObject::~GameObject() {
  // Children first, then components (the transform last: others may look at it).
  children_.clear();
  while (components_.size() > 1) components_.pop_back();
  // Only slot 0, the transform, is left. Clearing the whole vector at once would leave the order
  // of destruction to the library.
  components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return Create(std::move(name), parent, TypeInfoOf<Transform>());
}

GameObject* GameObject::Create(std::string name, GameObject* parent, const TypeInfo& transformType) {
  // A parent decides the scene, so the current one matters only for roots.
  Scene* scene = parent ? &parent->scene() : Scene::Current();
  if (!scene) throw std::logic_error("GameObject::Create needs a current scene");
  std::unique_ptr<GameObject> o(new GameObject(*scene, std::move(name)));
  if (!transformType.IsA(TypeInfoOf<Transform>()) || !transformType.create)
    throw std::logic_error(transformType.name + " is not a transform class");
  void* raw = transformType.create();
  // create() returns an untyped pointer to the concrete object; CastTo finds its Transform part
  // before the static_cast, which could not adjust the address itself.
  o->SetTransform(std::unique_ptr<Transform>(static_cast<Transform*>(transformType.CastTo(raw, TypeInfoOf<Transform>()))));
  GameObject* out = o.get();
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(std::move(o));
    // Loops by index and rereads the size, because a hook may add components and so invalidate
    // iterators.
    for (std::size_t i = 0; i < parent->components_.size(); ++i) {
      try {
        parent->components_[i]->OnTransformChildrenChanged();
      } catch (const std::exception& e) {
        Log::Exception(e);
      }
    }
  } else {
    scene->AddRoot(std::move(o));
  }
  // Must follow the linking above: a new object starts as not shown in hierarchy, and its real
  // state depends on the parent.
  scene->RefreshTree(*out);
  return out;
}

// Keeps the rule that slot 0 is the transform. `transform_` already points to the new one when the
// assignment destroys the old.
void GameObject::SetTransform(std::unique_ptr<Transform> t) {
  t->owner_ = this;
  transform_ = t.get();
  if (components_.empty()) components_.push_back(std::move(t));
  else components_[0] = std::move(t);
}

void GameObject::SetActive(bool on) {
  // Compares the own flag only, so the flag can still change under a hidden ancestor.
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  scene_->RefreshTree(*this);
}

int GameObject::GetSiblingIndex() const {
  if (parent_) {
    const auto& list = parent_->children_;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == this) return static_cast<int>(i);
    // Also the answer when the object is not in the list, so 0 alone does not prove it is the
    // first sibling.
    return 0;
  }
  for (std::size_t i = 0; i < scene_->rootCount(); ++i)
    if (scene_->root(i) == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  if (isPrefab_) return;
  if (parent_) {
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    auto self = std::move(*it);
    list.erase(it);
    // Clamped after the erase, so the size counts the other siblings: with three children, the
    // huge index from SetAsLastSibling becomes 2, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
    // Layout groups place children in sibling order: a new order is a change for them.
    for (std::size_t i = 0; i < parent_->components_.size(); ++i) {
      try {
        parent_->components_[i]->OnTransformChildrenChanged();
      } catch (const std::exception& e) {
        Log::Exception(e);
      }
    }
  } else {
    auto self = scene_->TakeRoot(this);
    scene_->AddRoot(std::move(self), index);
  }
}

// An object is not its own child, which is why SetParent tests for itself separately.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
  for (const GameObject* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPosition) {
  if (newParent == parent_) return;
  // Checked before anything changes. A cycle would cut the subtree off from its owner and make the
  // walks up the parents endless.
  if (newParent == this || (newParent && newParent->IsChildOf(*this)))
    throw std::logic_error("SetParent would make " + name() + " its own ancestor");
  // Read while the old parent still applies; SetPosition puts it back once the new parent is
  // linked.
  const Vector3 world = transform_->position();
  std::unique_ptr<GameObject> self;
  GameObject* oldParent = parent_;
  if (oldParent) {
    auto& list = oldParent->children_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    self = std::move(*it);
    list.erase(it);
  } else {
    self = scene_->TakeRoot(this);
  }
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(std::move(self));
  else scene_->AddRoot(std::move(self));
  if (keepWorldPosition) transform_->SetPosition(world);
  for (GameObject* p : {oldParent, newParent}) {
    if (!p) continue;
    for (std::size_t i = 0; i < p->components_.size(); ++i) {
      try {
        p->components_[i]->OnTransformChildrenChanged();
      } catch (const std::exception& e) {
        Log::Exception(e);
      }
    }
  }
  scene_->RefreshTree(*this);
}

// Takes one name per round: "a/b" finds "a", then looks for "b" below it. There is no
// backtracking, so if the first "a" lacks a "b", a second "a" is not tried.
GameObject* GameObject::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  const GameObject* at = this;
  while (true) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& c : at->children_)
      if (c->name() == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) return const_cast<GameObject*>(at);
    path.remove_prefix(slash + 1);
  }
}

std::string GameObject::Path() const {
  std::string p = name();
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name() + "/" + p;
  return p;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.isComponent || !type.create) throw std::logic_error("cannot add " + type.name + " as a component");
  if (type.IsA(TypeInfoOf<Transform>())) throw std::logic_error("an object has exactly one transform");
  void* raw = type.create();
  auto* c = static_cast<Component*>(type.CastTo(raw, TypeInfoOf<Component>()));
  return Attach(std::unique_ptr<Component>(c));
}

// The owner is set before Awake so the hook can use its object. On a hidden object Awake is left
// until it is shown.
Component* GameObject::Attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component* out = c.get();
  components_.push_back(std::move(c));
  if (activeInHierarchy_ && !out->awoken_) {
    // Set before the call, so an Awake that throws or re-enters is not run a second time.
    out->awoken_ = true;
    try {
      out->Awake();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  scene_->RefreshComponent(*out);
  return out;
}

// Base types match too, so asking for Component returns the transform in slot 0.
Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (c->type().IsA(type)) return c.get();
  return nullptr;
}

// Walks up the parents, so marking one object covers all its descendants.
bool GameObject::IsBeingDestroyed() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o->destroying_) return true;
  return false;
}

void GameObject::Reflect(TypeBuilder<GameObject>& t) {
  t.Property("activeSelf", &GameObject::activeSelf, &GameObject::SetActive)
      .ReadOnly("activeInHierarchy", &GameObject::activeInHierarchy)
      .Field("layer", &GameObject::layer)
      .Field("tag", &GameObject::tag)
      .Method("SetActive", &GameObject::SetActive)
      .Method("CompareTag", &GameObject::CompareTag);
}

}  // namespace engine
