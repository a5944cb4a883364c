/*
 * Resolves an item's properties in two layers and writes to the upper one. A plain instance reads
 * from its definition, while a unique item searches its own list first and falls back to the
 * definition. Setters and the copying constructors both go through Own, which keeps a key from
 * being added twice.
 */
#include "market/item_instance.h"

#include <atomic>

namespace Loom::MKT {

PropertyPtr MKT_ItemInstance::GetProperty(const std::string& key) const {
  MKT_Item* d = Definition();
  return d ? d->GetProperty(key) : nullptr;
}

const MKT_PropertyValue* MKT_ItemInstance::GetValue(const std::string& key) const {
  PropertyPtr p = GetProperty(key);
  // The pointer leads into the property object, so it holds good just while the item or its
  // definition keeps that property.
  return p ? &p->value : nullptr;
}

std::uint64_t MKT_ItemInstance::IdentityNumber() const {
  static std::uint64_t next = 0;
  // Zero means not yet numbered. The first request assigns the next number, starting at 1, and
  // later requests return it.
  if (identity_ == 0) identity_ = ++next;
  return identity_;
}

void MKT_ItemInstance::Reflect(engine::TypeBuilder<MKT_ItemInstance>& t) {
  t.Field("type", &MKT_ItemInstance::type);
}

void MKT_ItemCountable::Reflect(engine::TypeBuilder<MKT_ItemCountable>& t) {
  t.Field("count", &MKT_ItemCountable::count);
}

MKT_ItemUnique::MKT_ItemUnique(TypePtr t, const std::vector<PropertyPtr>& p) {
  type = std::move(t);
  CopyValues(p);
}

MKT_ItemUnique::MKT_ItemUnique(MKT_Item* item, const std::vector<PropertyPtr>& p) {
  type = std::make_shared<MKT_ItemType>(item);
  CopyValues(p);
}

void MKT_ItemUnique::CopyValues(const std::vector<PropertyPtr>& p) {
  // If a key occurs twice in `p`, the second SetValue overwrites the first, so the last value
  // wins.
  for (const auto& prop : p) {
    if (!prop) continue;
    // The current values: a linked variable's value read now, kept as a constant.
    const VAR::V_Referance& v = prop->value;
    switch (v.type) {
      case VAR::V_ReferanceType::FLOAT: SetValue(prop->key, v.floatValue()); break;
      case VAR::V_ReferanceType::STRING: SetValue(prop->key, v.stringValue()); break;
      case VAR::V_ReferanceType::COLOR: SetValue(prop->key, v.colorValue()); break;
      case VAR::V_ReferanceType::VECTOR3: SetValue(prop->key, v.vector3Value()); break;
      case VAR::V_ReferanceType::BOOLEAN: SetValue(prop->key, v.boolValue()); break;
      // A value of another kind adds no entry, so that key still resolves through the definition.
      default: break;
    }
  }
}

PropertyPtr MKT_ItemUnique::GetProperty(const std::string& key) const {
  for (const auto& p : properties)
    if (p && p->key == key) return p;
  return MKT_ItemInstance::GetProperty(key);
}

// Finds or adds the entry in this item's list alone; a key known just to the definition gets a new
// entry that hides it. The reference survives growth of the vector because the property lives
// behind a shared pointer.
MKT_Property& MKT_ItemUnique::Own(const std::string& key) {
  for (auto& p : properties)
    if (p && p->key == key) return *p;
  auto p = std::make_shared<MKT_Property>();
  p->key = key;
  properties.push_back(p);
  return *properties.back();
}

void MKT_ItemUnique::SetValue(const std::string& key, float v) { Own(key).value.setFloatValue(v); }
void MKT_ItemUnique::SetValue(const std::string& key, const std::string& v) { Own(key).value.setStringValue(v); }
void MKT_ItemUnique::SetValue(const std::string& key, bool v) { Own(key).value.setBoolValue(v); }
void MKT_ItemUnique::SetValue(const std::string& key, engine::Color v) { Own(key).value.setColorValue(v); }
void MKT_ItemUnique::SetValue(const std::string& key, engine::Vector3 v) { Own(key).value.setVector3Value(v); }

void MKT_ItemUnique::Reflect(engine::TypeBuilder<MKT_ItemUnique>& t) {
  t.Field("properties", &MKT_ItemUnique::properties);
}

}  // namespace Loom::MKT
