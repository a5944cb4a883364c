// MKT_Manager: the scene component that owns the market registry. The registry itself is the
// persistent Database (MKT_inventories, MKT_markets, MKT_equipments); the manager's arrays
// are only the authored starting point, copied in on the first run and re-applied at every
// start for records marked `overwrite`.
//
// Item paths address a held instance in text, for bullets and screens:
//   inventory:NAME@index:POS@TYPE   market:NAME@index:POS@TYPE   equipments:NAME@slot:I@TYPE
// with position ids as in MKT_Inventory; "null:null@null:null@null" for no instance and
// "null:ID@null:null@TYPE" for an instance held nowhere. The first holder in search order
// (inventories, markets, equipment sets, each in registry order) names it. Lookups use a
// holder index kept on the instances, so a path costs about the number of containers, not the
// number of items. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "market/item_instance.h"
#include "market/slot.h"

namespace Loom::MKT {

class Inventory;
class InventoryDefault;
class Market;
class Equipments;

class MKT_Manager : public engine::Component {
  DRESSUP_COMPONENT(MKT_Manager, engine::Component)

 public:
  std::vector<std::shared_ptr<Market>> markets;
  std::vector<std::shared_ptr<InventoryDefault>> inventories;
  std::vector<std::shared_ptr<Equipments>> equipments;
  bool debug = false;
  // When the three arrays are empty, they are taken from the MKT_Registry asset of this name.
  std::string registryAsset = "MarketRegistry";

  static MKT_Manager* Instance();
  static bool ready;

  void Awake() override;
  void OnDestroy() override;
  // While `debug` is set, lists every item definition on screen, every frame.
  void Update() override;

  static void Check();
  static void HardOverrideStatic();
  void HardOverride() { HardOverrideStatic(); }

  static std::shared_ptr<Market> GetMarket(const std::string& name);
  static std::shared_ptr<Inventory> GetInventory(const std::string& name);
  static std::shared_ptr<Equipments> GetEquipments(const std::string& name);
  static std::vector<InstancePtr> GetAllItems();
  static std::shared_ptr<Inventory> GetItemInventory(const MKT_ItemInstance* item);
  static std::shared_ptr<Market> GetItemMarket(const MKT_ItemInstance* item);
  static SlotPtr GetItemSlot(const MKT_ItemInstance* item);
  static std::shared_ptr<Equipments> GetItemEquipments(const MKT_ItemInstance* item);
  static std::shared_ptr<Equipments> GetSlotEquipments(const MKT_Slot* slot);

  static std::string GetItemPath(const MKT_ItemInstance* item);
  static std::string GetItemPath(const InstancePtr& item) { return GetItemPath(item.get()); }
  // The three forms never fail: what a path does not address comes back empty.
  static void ParsePath(const std::string& path, std::shared_ptr<Inventory>& inventory, InstancePtr& item);
  static void ParsePath(const std::string& path, std::shared_ptr<Market>& market, InstancePtr& item);
  static int ParsePath(const std::string& path, std::shared_ptr<Equipments>& equipments, SlotPtr& slot,
                       InstancePtr& item);

  static std::string Translate(const std::string& text);

  // One-argument operations for designers' event lists and the script runner. Arguments are
  // space-separated words; optional ones are in brackets.
  //   Buy       "MARKET ITEM [COUNT] [INVENTORY] [CURRENCY]"
  //   Sell      "MARKET ITEM [COUNT] [INVENTORY] [CURRENCY]"
  //   AddToCart "MARKET ITEM [COUNT] [INVENTORY] [CURRENCY]"
  //   BuyCart / ClearCart "INVENTORY"
  // The currency defaults to the product's first price. Each refusal is logged with why.
  bool Buy(const std::string& args);
  bool Sell(const std::string& args);
  bool AddToCart(const std::string& args);
  bool BuyCart(const std::string& inventory);
  void ClearCart(const std::string& inventory);
  // What every container holds, as "TYPE xCOUNT" / "TYPE" lines per container name, and the
  // cart lines per buying inventory; for dumps and scripts.
  std::map<std::string, std::vector<std::string>> contents() const;
  std::map<std::string, std::vector<std::string>> cartLines() const;

  static void Reflect(engine::TypeBuilder<MKT_Manager>& t);

 private:
  std::uint64_t resetSubscription_ = 0;
};

}  // namespace Loom::MKT
