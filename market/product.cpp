/*
 * Describes prices and products to the engine's reflection, with derived products adding only
 * their item.
 */
#include "market/product.h"

namespace Loom::MKT {

void MKT_Price::Reflect(engine::TypeBuilder<MKT_Price>& t) {
  t.Field("currency", &MKT_Price::currency).Field("price", &MKT_Price::price).Field("priceForGet", &MKT_Price::priceForGet);
}
void MKT_Product::Reflect(engine::TypeBuilder<MKT_Product>& t) {
  t.Field("prices", &MKT_Product::prices);
  // Computed through the virtual type(), so each kind of product reports its own; there is no
  // stored member to write.
  t.ReadOnly("type", [](const MKT_Product& p) { return p.type(); });
}
void MKT_ProductUnique::Reflect(engine::TypeBuilder<MKT_ProductUnique>& t) { t.Field("item", &MKT_ProductUnique::item); }
void MKT_ProductNormal::Reflect(engine::TypeBuilder<MKT_ProductNormal>& t) { t.Field("item", &MKT_ProductNormal::item); }

}  // namespace Loom::MKT

