/*
 * Fills an in-memory market database with one inventory, one market and one equipment set, then
 * checks how the three ParsePath forms answer for a given path. BuildRegistry has to run first, so
 * that there are items to find. CheckPath tests that each form's outputs fit together, then turns
 * each found item into its own path and parses that again.
 */
#include "fuzz/market/parse_path_registry.h"

#include <cstdlib>

#include "db/database.h"
#include "engine/assets/assets.h"
#include "engine/log/log.h"
#include "market/equipments.h"
#include "market/inventory_controller.h"
#include "market/manager.h"
#include "market/market.h"
#include "market/market_controller.h"
#include "market/register_types.h"

namespace Loom::MKT::fuzzing {

void BuildRegistry() {
  engine::Log::SetCaptureStacks(false);
  RegisterMarketTypes();
  DB::Database::sources().clear();  // nothing is read or written
  DB::Database* db = DB::Database::Instance();
  db->market_manager_initialized = true;
  // Find comes first, so that a second call reuses the item instead of creating another with the
  // same name.
  auto* coin = MKT_Item::Find("FuzzCoin") ? MKT_Item::Find("FuzzCoin") : engine::Assets::Create<MKT_Item>("FuzzCoin");
  coin->isCountable = true;
  auto* dress = MKT_Item::Find("FuzzDress") ? MKT_Item::Find("FuzzDress") : engine::Assets::Create<MKT_Item>("FuzzDress");
  db->MKT_inventories.clear();
  db->MKT_markets.clear();
  db->MKT_equipments.clear();
  auto inv = std::make_shared<InventoryDefault>();
  inv->name = "Inventory";
  inv->_inventory = engine::Assets::Create<MKT_Inventory>("fuzz-inventory");
  inv->_inventory->AppendCountable(std::make_shared<MKT_ItemCountable>(coin, 5));
  inv->_inventory->AppendUnique(std::make_shared<MKT_ItemUnique>(dress));
  db->MKT_inventories.push_back(inv);
  auto mkt = std::make_shared<Market>();
  // The market has the inventory's name, so one path can be tried against both lists.
  mkt->name = "Inventory";
  mkt->market = engine::Assets::Create<MKT_Market>("fuzz-market");
  mkt->stock()->AppendUnique(std::make_shared<MKT_ItemUnique>(dress));
  db->MKT_markets.push_back(mkt);
  auto eq = std::make_shared<Equipments>();
  eq->name = "EquipA";
  eq->equipments = engine::Assets::Create<MKT_Equipments>("fuzz-equipments");
  // Slots 0 to 3 stay empty and slot 4 gets the dress, so both an empty and a filled slot are
  // covered.
  for (int i = 0; i < 5; ++i) eq->equipments->slots.push_back(std::make_shared<MKT_Slot>());
  eq->equipments->slots[4]->item = std::make_shared<MKT_ItemUnique>(dress);
  db->MKT_equipments.push_back(eq);
  // libFuzzer leaves through exit(): drop the database before the engine's object table is
  // torn down, or its destructor would touch the freed table.
  static bool once = (std::atexit([] { DB::Database::instance.reset(); }), true);
  (void)once;
}

bool CheckPath(const std::string& path) {
  std::shared_ptr<Inventory> inv;
  std::shared_ptr<Market> mkt;
  std::shared_ptr<Equipments> eq;
  SlotPtr slot;
  InstancePtr a, b, c;
  MKT_Manager::ParsePath(path, inv, a);
  MKT_Manager::ParsePath(path, mkt, b);
  const int index = MKT_Manager::ParsePath(path, eq, slot, c);
  // An item must come with its container, and an index of 0 counts as not held by it.
  if (a && (!inv || inv->GetInventoryIndexOf(a.get()) == 0)) return false;
  if (b && (!mkt || mkt->GetInventoryIndexOf(b.get()) == 0)) return false;
  // An empty slot passes as long as c is null too.
  if (index >= 0 && (!eq || !slot || eq->GetSlot(index) != slot || slot->item != c)) return false;
  // A negative index must leave all three outputs unset.
  if (index < 0 && (eq || slot || c)) return false;
  // What the registry writes for an item found this way parses back to it.
  for (const InstancePtr& found : {a, b, c})
    if (found) {
      // Fresh outputs, so that a pointer left from the first parse cannot satisfy the comparison
      // below.
      std::shared_ptr<Inventory> i2;
      std::shared_ptr<Market> m2;
      std::shared_ptr<Equipments> e2;
      SlotPtr s2;
      InstancePtr x, y, z;
      const std::string p = MKT_Manager::GetItemPath(found);
      MKT_Manager::ParsePath(p, i2, x);
      MKT_Manager::ParsePath(p, m2, y);
      MKT_Manager::ParsePath(p, e2, s2, z);
      // One form returning the same instance is enough; the comparison is by pointer, not by
      // value.
      if (x != found && y != found && z != found) return false;
    }
  return true;
}

}  // namespace Loom::MKT::fuzzing
