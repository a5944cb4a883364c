/*
 * Makes the market model known to the engine's type registry in one pass. The persistent-state and
 * variables types go in first, then the enum, records, controllers, components and filters under
 * fixed names. Last, the market members are added to the Database type that is already registered,
 * so that they become part of its saved form. A flag makes later calls return at once.
 */
#include "market/register_types.h"

#include "db/database.h"
#include "db/register_types.h"
#include "engine/reflect/registry.h"
#include "market/equipment_controller.h"
#include "market/equipments.h"
#include "market/filters.h"
#include "market/item_creator.h"
#include "market/manager.h"
#include "market/market.h"
#include "market/market_controller.h"
#include "market/registry_asset.h"
#include "vars/register_types.h"

namespace Loom::MKT {

void RegisterMarketTypes() {
  // Repeated calls must not reach the Database fields below, as the first four are added without
  // looking for an existing entry.
  static bool done = false;
  if (done) return;
  done = true;
  DB::RegisterDbTypes();
  VAR::RegisterVarsTypes();  // property values are variables references
  using engine::Register;
  engine::RegisterEnum<MKT_SlotType>("Loom.MKT.MKT_SlotType", {{"Countable", 0}, {"Unique", 1}, {"All", 2}});

  // Scenes refer to types by such strings, so renaming a C++ class is harmless to them while
  // changing its string is not.
  Register<MKT_Property>("Loom.MKT.MKT_Property");
  Register<MKT_Item>("Loom.MKT.MKT_Item");
  Register<MKT_ItemType>("Loom.MKT.MKT_ItemType");
  Register<MKT_ItemInstance>("Loom.MKT.MKT_ItemInstance");
  Register<MKT_ItemCountable>("Loom.MKT.MKT_ItemCountable");
  Register<MKT_ItemUnique>("Loom.MKT.MKT_ItemUnique");
  Register<ItemRequest>("Loom.MKT.ItemRequest");
  Register<MKT_AbstractInventory>("Loom.MKT.MKT_AbstractInventory");
  Register<MKT_Price>("Loom.MKT.MKT_Price");
  Register<MKT_Product>("Loom.MKT.MKT_Product");
  Register<MKT_ProductUnique>("Loom.MKT.MKT_ProductUnique");
  Register<MKT_ProductNormal>("Loom.MKT.MKT_ProductNormal");
  Register<MKT_Slot>("Loom.MKT.MKT_Slot");

  Register<MKT_Inventory>("Loom.MKT.MKT_Inventory");
  Register<MKT_MarketInstance>("Loom.MKT.MKT_MarketInstance");
  Register<MKT_Market>("Loom.MKT.MKT_Market");
  Register<MKT_Equipments>("Loom.MKT.MKT_Equipments");

  Register<MKT_InventoryController>("Loom.MKT.MKT_InventoryController");
  Register<MKT_StandartInventoryController>("Loom.MKT.MKT_StandartInventoryController");
  Register<MKT_MarketController>("Loom.MKT.MKT_MarketController");
  Register<MKT_StandartMarketController>("Loom.MKT.MKT_StandartMarketController");
  Register<MKT_EquipmentController>("Loom.MKT.MKT_EquipmentController");
  Register<MKT_StandartEquipmentController>("Loom.MKT.MKT_StandartEquipmentController");

  Register<Inventory>("Loom.MKT.Inventory");
  Register<InventoryDefault>("Loom.MKT.InventoryDefault");
  Register<Market>("Loom.MKT.Market");
  Register<Equipments>("Loom.MKT.Equipments");
  Register<BuyRequest>("Loom.MKT.BuyRequest");
  Register<MKT_Registry>("Loom.MKT.MKT_Registry");

  // Filters are named by the scenes without the kit's namespace.
  Register<MKT_Filter>("MKT_Filter");
  Register<MKT_BooleanFilter>("MKT_BooleanFilter");
  Register<MKT_OwnedFilter>("MKT_OwnedFilter");
  Register<MKT_WhiteListFilter>("MKT_WhiteListFilter");

  Register<MKT_Manager>("Loom.MKT.MKT_Manager");
  Register<MKT_ItemCreator>("Loom.MKT.MKT_ItemCreator");

  // The database declares these members with our types incomplete; they join its saved form
  // here, where the types are complete.
  using DB::Database;
  // The builder writes into the registered type itself rather than a copy. TypeInfoOf returns a
  // const reference, hence the cast.
  engine::TypeBuilder<Database> b(const_cast<engine::TypeInfo&>(engine::TypeInfoOf<Database>()));
  b.Field("MKT_inventories", &Database::MKT_inventories)
      .Field("MKT_markets", &Database::MKT_markets)
      .Field("MKT_equipments", &Database::MKT_equipments)
      .Field("carts", &Database::carts);
  // Refers to the same type information that b extends, so the lookups below see its present
  // fields. Each of the three remaining members is added only if its name is not there yet, which
  // avoids a second entry when Database has already declared it.
  const auto& info = engine::TypeInfoOf<Database>();
  if (!info.FindField("inventoryPositions")) b.Field("inventoryPositions", &Database::inventoryPositions);
  if (!info.FindField("productPositions")) b.Field("productPositions", &Database::productPositions);
  if (!info.FindField("market_manager_initialized"))
    b.Field("market_manager_initialized", &Database::market_manager_initialized);
}

}  // namespace Loom::MKT
