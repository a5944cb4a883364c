// Scene objects: a named node with an own shown/hidden flag, ordered children, a layer, a
// tag and an ordered list of components (the first is always its Transform).
//
// Objects belong to a Scene. Children are owned by their parent, roots by the scene.
// Hidden children count everywhere except where a query says "shown".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class GameObject : public Object {
  DRESSUP_OBJECT(GameObject, Object)

 public:
  ~GameObject() override;

  // Creates an object under `parent` (or as a root of the current scene). It is shown, and
  // its components wake when it is shown in hierarchy.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // The same, with a transform of the given class (a screen-layout rectangle, say).
  static GameObject* Create(std::string name, GameObject* parent, const TypeInfo& transformType);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  Scene& scene() const { return *scene_; }
  GameObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject* child(std::size_t i) const { return children_[i].get(); }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // Re-parents (nullptr: becomes a root). `keepWorldPosition` keeps where it is on screen.
  void SetParent(GameObject* newParent, bool keepWorldPosition = true);
  bool IsChildOf(const GameObject& ancestor) const;

  // A descendant by "/"-separated names, level by level, hidden ones included; first match
  // per level. Empty path or no match: nullptr.
  GameObject* Find(std::string_view path) const;
  // "Root/Child/Grandchild".
  std::string Path() const;

  int layer = 0;
  std::string tag = "Untagged";
  bool CompareTag(const std::string& t) const { return tag == t; }

  Transform& transform() const { return *transform_; }

  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(TypeInfoOf<T>()));
  }
  Component* AddComponent(const TypeInfo& type);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Own object first, then each ancestor in turn.
  template <class T>
  T* GetComponentInParent(bool includeHidden = true) const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (!includeHidden && !o->activeInHierarchy_) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  // Own object and descendants in scene order; `includeHidden` false keeps objects shown in
  // hierarchy only.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeHidden = false) const {
    std::vector<T*> out;
    ForEachInTree([&](const GameObject& o) {
      if (!includeHidden && !o.activeInHierarchy_) return;
      for (const auto& c : o.components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    });
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeHidden = false) const {
    auto all = GetComponentsInChildren<T>(includeHidden);
    return all.empty() ? nullptr : all.front();
  }

  // Depth-first, this object first, children by sibling index.
  template <class F>
  void ForEachInTree(F&& f) const {
    f(*this);
    for (const auto& c : children_) c->ForEachInTree(f);
  }

  // True once Destroy was asked for this object or an ancestor (it still exists until the
  // end of the frame).
  bool IsBeingDestroyed() const;

  static void Reflect(TypeBuilder<GameObject>& t);

 private:
  friend class Scene;
  friend class Component;
  friend class SceneBuilder;
  friend class SceneFileBuilder;
  GameObject(Scene& scene, std::string name);
  Component* Attach(std::unique_ptr<Component> c);
  void SetTransform(std::unique_ptr<Transform> t);

  Scene* scene_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool isPrefab_ = false;  // held by the asset store, outside every scene tree
};

template <class T>
T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInParent(bool includeHidden) const { return owner_->GetComponentInParent<T>(includeHidden); }
template <class T>
std::vector<T*> Component::GetComponents() const { return owner_->GetComponents<T>(); }
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeHidden) const {
  return owner_->GetComponentsInChildren<T>(includeHidden);
}

}  // namespace engine
