/*
 * Decides whether a request may move between two containers, and carries the move out. The base
 * class refuses everything; the standard controller makes all its checks before the first change,
 * so a refusal leaves both containers as they were and fires no bullet. A permitted move adds to
 * the destination before taking from the source.
 */
#include "market/inventory_controller.h"

#include "engine/log/log.h"
#include "market/bullets.h"
#include "market/inventory.h"
#include "market/manager.h"
#include "market/number_text.h"

namespace Loom::MKT {

bool MKT_InventoryController::Transfer(const ItemRequest&, Inventory&, Inventory&) {
  engine::Log::Info("InventoryController : Transfer function not set");
  return false;
}

void MKT_InventoryController::Reflect(engine::TypeBuilder<MKT_InventoryController>& t) {
  t.Field("controllerPriorityLevel", &MKT_InventoryController::controllerPriorityLevel);
}

bool MKT_StandartInventoryController::Transfer(const ItemRequest& req, Inventory& from, Inventory& to) {
  // Compares the controller objects themselves, so two controllers with equal settings still count
  // as different.
  if (transferWithSameControllerOnly && from.inventoryController.get() != to.inventoryController.get()) return false;
  if (!req.item || !req.item->type) return false;
  for (const auto& list : notTransferBlackList)
    if (list && list->Contains(*req.item->type)) return false;
  if (req.item->IsCountable()) {
    const MKT_ItemType& type = *req.item->type;
    // Written as a negation so that a NaN count is refused too; both plain comparisons would let
    // it pass.
    if (!(req.count > 0) || req.count > from.Count(type)) return false;
    // The source is decreased last because both paths are read in between: moving all 3 of 3
    // removes a plain source stack, and its path could then no longer be read.
    to.Increase(req);
    const std::string p1 = MKT_Manager::GetItemPath(from.GetItem(type));
    const std::string p2 = MKT_Manager::GetItemPath(to.GetItem(type));
    FireBullet("Market/MKT_Transfer " + Quoted(p1) + " " + Quoted(p2) + " " + FormatNumber(req.count));
    from.Decrease(req);
    return true;
  }
  // A unique item moves only from where it is, so it never gains a second holder.
  if (!from.Exist(req.item.get())) return false;
  // Into the container it is already in, adding would do nothing and removing would lose it.
  if (&from == &to) return false;
  // The path depends on where the item is now, so it is read once before the move and once after
  // it has left the source.
  const std::string p1 = MKT_Manager::GetItemPath(req.item);
  to.Add(req.item);
  from.Remove(req.item);
  const std::string p2 = MKT_Manager::GetItemPath(req.item);
  FireBullet("Market/MKT_Transfer " + Quoted(p1) + " " + Quoted(p2) + " 1");
  return true;
}

void MKT_StandartInventoryController::Reflect(engine::TypeBuilder<MKT_StandartInventoryController>& t) {
  t.Field("notTransferBlackList", &MKT_StandartInventoryController::notTransferBlackList)
      .Field("transferWithSameControllerOnly", &MKT_StandartInventoryController::transferWithSameControllerOnly);
}

}  // namespace Loom::MKT
