// Item definitions and type references.
//
// MKT_Item is an authored data asset; it registers itself in MKT_Item::All under its asset
// name when loaded (the first definition of a name wins). Everything else refers to a
// definition through MKT_ItemType, whose saved form is the name alone, so saved state stays
// readable when definitions move between files. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/core/handle.h"
#include "market/property.h"

namespace Loom::MKT {

class MKT_ItemInstance;
struct MKT_ItemType;

class MKT_Item : public engine::DataAsset {
  DRESSUP_OBJECT(MKT_Item, engine::DataAsset)

 public:
  bool isCountable = false;
  bool isVirtualOrCurrency = false;
  std::vector<PropertyPtr> properties;

  // Every registered definition by asset name. Entries are never removed.
  static std::map<std::string, engine::Handle<MKT_Item>>& All();
  static MKT_Item* Find(const std::string& name);

  void OnEnable() override;

  // A new instance of the definition named `type`: a stack of `count` or one unique item;
  // nullptr for an unknown name.
  static std::shared_ptr<MKT_ItemInstance> Create(const std::string& type, float count);
  static std::shared_ptr<MKT_ItemType> type(MKT_Item* item);
  std::shared_ptr<MKT_ItemType> GetAsType();
  // The first authored property with that key, or nullptr.
  PropertyPtr GetProperty(const std::string& key) const;

  static void Reflect(engine::TypeBuilder<MKT_Item>& t);
};

struct MKT_ItemType {
  engine::Handle<MKT_Item> data;  // not saved: restored from the name

  MKT_ItemType() = default;
  explicit MKT_ItemType(MKT_Item* item) : data(item) {}

  MKT_Item* item() const { return data.get(); }
  // The definition's asset name, or "" without one.
  std::string name() const;
  // Looks the name up, loading the packaged definition when it is not loaded yet (a saved
  // state can be read before the market manager loads the catalogue); an unknown name
  // leaves the type without a definition.
  void setName(const std::string& n);

  bool Is(const MKT_ItemType& other) const { return name() == other.name(); }
  bool Is(const MKT_Item* item) const;
  bool IsCountable() const { auto* d = item(); return d && d->isCountable; }
  bool IsVirtualOrCurrency() const { auto* d = item(); return d && d->isVirtualOrCurrency; }

  static void Reflect(engine::TypeBuilder<MKT_ItemType>& t);
};

using TypePtr = std::shared_ptr<MKT_ItemType>;

// Name of a possibly missing type ("" when absent).
inline std::string TypeName(const TypePtr& t) { return t ? t->name() : std::string(); }

}  // namespace Loom::MKT
