// Held items: stacks (MKT_ItemCountable) and individual items (MKT_ItemUnique). They are
// shared by reference between containers, products, cart lines and requests, so they live in
// std::shared_ptr and identity means "the same object".
//
// Each instance also carries bookkeeping for the registry's holder index (which containers
// hold it, and where it was last seen); it is not saved and not copied.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "market/item.h"

namespace Loom::MKT {

namespace detail {
// One place an instance was put: a container's contents or an equipment slot. `box` is only
// compared, never followed, until the registry confirms the box is still one of its own.
struct HolderRef {
  const void* box = nullptr;
  std::int32_t hint = -1;  // last known array index there
};
struct HolderRefs {
  std::vector<HolderRef> refs;
  HolderRefs() = default;
  HolderRefs(const HolderRefs&) {}
  HolderRefs& operator=(const HolderRefs&) { return *this; }
  void Note(const void* box, std::int32_t hint) {
    for (auto& r : refs)
      if (r.box == box) { r.hint = hint; return; }
    refs.push_back({box, hint});
  }
};
}  // namespace detail

class MKT_ItemInstance {
 public:
  using ReflectBase = void;
  virtual ~MKT_ItemInstance() = default;

  TypePtr type;

  virtual PropertyPtr GetProperty(const std::string& key) const;
  const MKT_PropertyValue* GetValue(const std::string& key) const;

  virtual bool IsCountable() const = 0;
  std::string TypeName() const { return type ? type->name() : std::string(); }
  MKT_Item* Definition() const { return type ? type->item() : nullptr; }

  // Per-run identity number for the "null:" path of an instance held nowhere.
  std::uint64_t IdentityNumber() const;

  mutable detail::HolderRefs holders_;

  static void Reflect(engine::TypeBuilder<MKT_ItemInstance>& t);

 protected:
  MKT_ItemInstance() = default;
  MKT_ItemInstance(const MKT_ItemInstance&) = default;

 private:
  mutable std::uint64_t identity_ = 0;
};

class MKT_ItemCountable : public MKT_ItemInstance {
 public:
  using ReflectBase = MKT_ItemInstance;
  float count = 0;

  MKT_ItemCountable() = default;
  MKT_ItemCountable(MKT_Item* item, float c) : count(c) { type = std::make_shared<MKT_ItemType>(item); }
  MKT_ItemCountable(TypePtr t, float c) : count(c) { type = std::move(t); }

  bool IsCountable() const override { return true; }
  static void Reflect(engine::TypeBuilder<MKT_ItemCountable>& t);
};

class MKT_ItemUnique : public MKT_ItemInstance {
 public:
  using ReflectBase = MKT_ItemInstance;
  std::vector<PropertyPtr> properties;

  MKT_ItemUnique() = default;
  explicit MKT_ItemUnique(TypePtr t) { type = std::move(t); }
  explicit MKT_ItemUnique(MKT_Item* item) { type = std::make_shared<MKT_ItemType>(item); }
  // Copies the current values of `p` as constants of their kinds.
  MKT_ItemUnique(TypePtr t, const std::vector<PropertyPtr>& p);
  MKT_ItemUnique(MKT_Item* item, const std::vector<PropertyPtr>& p);

  bool IsCountable() const override { return false; }
  PropertyPtr GetProperty(const std::string& key) const override;

  void SetValue(const std::string& key, float v);
  void SetValue(const std::string& key, const std::string& v);
  void SetValue(const std::string& key, const char* v) { SetValue(key, std::string(v)); }
  void SetValue(const std::string& key, bool v);
  void SetValue(const std::string& key, engine::Color v);
  void SetValue(const std::string& key, engine::Vector3 v);

  static void Reflect(engine::TypeBuilder<MKT_ItemUnique>& t);

 private:
  MKT_Property& Own(const std::string& key);
  void CopyValues(const std::vector<PropertyPtr>& p);
};

using InstancePtr = std::shared_ptr<MKT_ItemInstance>;
using CountablePtr = std::shared_ptr<MKT_ItemCountable>;
using UniquePtr = std::shared_ptr<MKT_ItemUnique>;

inline CountablePtr AsCountable(const InstancePtr& p) { return std::dynamic_pointer_cast<MKT_ItemCountable>(p); }
inline UniquePtr AsUnique(const InstancePtr& p) { return std::dynamic_pointer_cast<MKT_ItemUnique>(p); }

}  // namespace Loom::MKT
