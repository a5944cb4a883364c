/*
 * Makes the market's component classes for the user interface known to the engine's type registry,
 * each under a fixed text name. A single function does it all: it returns at once when it has run
 * before, registers the market's own types, then adds the panels, item widgets, menus and drop
 * zones.
 */
#include "market/ui/register_types.h"

#include "engine/reflect/registry.h"
#include "market/register_types.h"
#include "market/ui/drop_zones.h"
#include "market/ui/item_widgets.h"
#include "market/ui/market_inventory_menu.h"
#include "market/ui/menus.h"
#include "market/ui/panels.h"

namespace Loom::MKT {

void RegisterMarketUiTypes() {
  // Keeps its value between calls, and is set before any registering starts, so repeated calls
  // from several places register nothing twice.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterMarketTypes();
  using engine::Register;
  // The names are written out as text, so renaming a class leaves its registered name as it was
  // until the string is changed too.
  Register<MKT_ItemInfoPanel>("Loom.MKT.MKT_ItemInfoPanel");
  Register<MKT_CountPanel>("Loom.MKT.MKT_CountPanel");
  Register<MKT_ExchangePanel>("Loom.MKT.MKT_ExchangePanel");
  Register<MKT_AddCartPanel>("Loom.MKT.MKT_AddCartPanel");
  Register<MKT_TransferPanel>("Loom.MKT.MKT_TransferPanel");
  Register<MKT_EquipPanel>("Loom.MKT.MKT_EquipPanel");
  Register<ItemInfo_NameHeader>("Loom.MKT.ItemInfo_NameHeader");
  Register<ItemInfo_Description>("Loom.MKT.ItemInfo_Description");
  Register<ItemInfo_Icon>("Loom.MKT.ItemInfo_Icon");
  Register<ItemInfo_ImageColor>("Loom.MKT.ItemInfo_ImageColor");
  Register<ItemInfo_Count>("Loom.MKT.ItemInfo_Count");
  Register<ItemInfo_Boolean>("Loom.MKT.ItemInfo_Boolean");
  Register<InventoryInfo_ItemCount>("Loom.MKT.InventoryInfo_ItemCount");
  Register<MKT_InventoryMenu>("Loom.MKT.MKT_InventoryMenu");
  Register<MKT_MarketMenu>("Loom.MKT.MKT_MarketMenu");
  Register<MultipleAdd2Cart>("Loom.MKT.MultipleAdd2Cart");
  Register<Draggable>("Loom.MKT.Draggable");
  Register<GhostDraggable>("Loom.MKT.GhostDraggable");
  Register<DropZone>("Loom.MKT.DropZone");
  Register<MKT_InventoryDropZone>("Loom.MKT.MKT_InventoryDropZone");
  Register<MKT_MarketDropZone>("Loom.MKT.MKT_MarketDropZone");
  Register<MKT_CartDropZone>("Loom.MKT.MKT_CartDropZone");
  Register<MKT_SlotDropZone>("Loom.MKT.MKT_SlotDropZone");
  Register<MKT_PriceCycler>("Loom.MKT.MKT_PriceCycler");
  Register<MKT_MarketInventoryMenu>("Loom.MKT.MKT_MarketInventoryMenu");
}

}  // namespace Loom::MKT
