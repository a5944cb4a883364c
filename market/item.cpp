/*
 * Maps asset names to item definitions for the whole process and builds held instances and type
 * references from that map. A definition enters the map in its enable step, and Find then serves
 * both Create and setName. The map stores handles, so an entry can outlast its definition and then
 * reads as null, which Find returns as if the name were unknown.
 */
#include "market/item.h"

#include "engine/assets/assets.h"

#include <atomic>

#include "engine/log/log.h"
#include "market/item_instance.h"

namespace Loom::MKT {

void MKT_Property::Reflect(engine::TypeBuilder<MKT_Property>& t) {
  t.Field("key", &MKT_Property::key).Field("value", &MKT_Property::value);
}

std::map<std::string, engine::Handle<MKT_Item>>& MKT_Item::All() {
  // Allocated once and not deleted, so definitions can still reach the map during static
  // destruction.
  static auto* all = new std::map<std::string, engine::Handle<MKT_Item>>;
  return *all;
}

MKT_Item* MKT_Item::Find(const std::string& name) {
  auto& all = All();
  auto it = all.find(name);
  return it == all.end() ? nullptr : it->second.get();
}

void MKT_Item::OnEnable() {
  auto& all = All();
  auto it = all.find(name());
  // A freed definition (tests clear the asset store) gives its name back.
  if (it != all.end() && it->second) {
    if (it->second.get() != this) engine::Log::Error("Duplicated Item : " + name());
    return;
  }
  all[name()] = engine::Handle<MKT_Item>(this);
}

std::shared_ptr<MKT_ItemInstance> MKT_Item::Create(const std::string& type, float count) {
  MKT_Item* def = Find(type);
  if (!def) return nullptr;
  // A definition that isn't countable ignores `count`: asking for 5 still yields one unique item.
  if (def->isCountable) return std::make_shared<MKT_ItemCountable>(def, count);
  return std::make_shared<MKT_ItemUnique>(def);
}

std::shared_ptr<MKT_ItemType> MKT_Item::type(MKT_Item* item) { return std::make_shared<MKT_ItemType>(item); }
std::shared_ptr<MKT_ItemType> MKT_Item::GetAsType() { return type(this); }

PropertyPtr MKT_Item::GetProperty(const std::string& key) const {
  for (const auto& p : properties)
    if (p && p->key == key) return p;
  return nullptr;
}

void MKT_Item::Reflect(engine::TypeBuilder<MKT_Item>& t) {
  t.Field("isCountable", &MKT_Item::isCountable)
      .Field("isVirtualOrCurrency", &MKT_Item::isVirtualOrCurrency)
      .Field("properties", &MKT_Item::properties);
}

std::string MKT_ItemType::name() const {
  MKT_Item* d = data.get();
  return d ? d->name() : std::string();
}

void MKT_ItemType::setName(const std::string& n) {
  MKT_Item* d = MKT_Item::Find(n);
  if (!d && !n.empty()) {
    engine::Assets::Load<MKT_Item>(n);  // its enable step enters it in All
    d = MKT_Item::Find(n);
  }
  // A failed or empty lookup stores null here, which drops the previous definition.
  data = engine::Handle<MKT_Item>(d);
}

bool MKT_ItemType::Is(const MKT_Item* item) const {
  MKT_Item* d = data.get();
  // Compares names, not addresses. A missing side never matches, whereas the overload taking a
  // type treats two empty names as equal.
  return d && item && d->name() == item->name();
}

void MKT_ItemType::Reflect(engine::TypeBuilder<MKT_ItemType>& t) {
  t.Property("name", &MKT_ItemType::name, &MKT_ItemType::setName, /*saved=*/true);
}

}  // namespace Loom::MKT
