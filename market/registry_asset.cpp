/*
 * Exposes the three authored lists to reflection; the includes complete the element types that the
 * header only forward-declares.
 */
#include "market/registry_asset.h"

#include "market/equipments.h"
#include "market/inventory.h"
#include "market/market.h"

namespace Loom::MKT {

void MKT_Registry::Reflect(engine::TypeBuilder<MKT_Registry>& t) {
  t.Field("markets", &MKT_Registry::markets)
      .Field("inventories", &MKT_Registry::inventories)
      .Field("equipments", &MKT_Registry::equipments);
}

}  // namespace Loom::MKT
