// Engine objects: everything the scene, the asset store and scripts can name and reference
// (scene objects, components, data assets, sprites, fonts, ...).
//
// Every object gets an instance id unique for the process and a slot in the object table.
// Handles (handle.h) refer to objects through {slot, generation}, so a handle to a destroyed
// object reads as missing instead of dangling. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class TypeInfo;

struct ObjectId {
  std::uint32_t slot = 0;  // 0 is never used: a default id is "none"
  std::uint32_t generation = 0;
  friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int GetInstanceID() const { return instanceId_; }
  ObjectId id() const { return id_; }

  // The reflected type of this object (most derived registered class).
  virtual const TypeInfo& type() const = 0;

  // Looks an object up by id; nullptr once it is destroyed.
  static Object* Find(ObjectId id);
  // Every live object, in creation order of their slots (for "every loaded instance" queries).
  template <class F>
  static void ForEach(F&& f);
  static std::size_t LiveCount();
  // Every loaded instance of T: in the scene or not (templates, assets) — base types match.
  template <class T>
  static std::vector<T*> FindObjectsOfTypeAll();

 private:
  static Object* SlotObject(std::uint32_t slot);
  static std::uint32_t SlotCount();

  std::string name_;
  int instanceId_;
  ObjectId id_;
};

template <class F>
void Object::ForEach(F&& f) {
  const std::uint32_t n = SlotCount();
  for (std::uint32_t i = 1; i < n; ++i)
    if (Object* o = SlotObject(i)) f(*o);
}

template <class T>
std::vector<T*> Object::FindObjectsOfTypeAll() {
  std::vector<T*> out;
  ForEach([&](Object& o) {
    if (auto* t = dynamic_cast<T*>(&o)) out.push_back(t);
  });
  return out;
}

}  // namespace engine
