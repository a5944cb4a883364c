/*
 * Builds a market's run-time stock from its authored arrays on first request and hands out that
 * same stock afterwards. Products are looked up by type name through an index that follows the
 * product list's version.
 */
#include "market/market_definition.h"

#include "engine/assets/assets.h"

namespace Loom::MKT {

const std::vector<int>& MKT_MarketInstance::ProductsOfType(const std::string& typeName) const {
  // The returned reference points into byType_, so a later call that rebuilds the index
  // invalidates it.
  if (productsVersion_ != products.version()) {
    byType_.clear();
    // Null entries are skipped but keep their place, so the stored numbers index `products`
    // directly.
    for (std::size_t k = 0; k < products.size(); ++k)
      if (products[k]) byType_[TypeName(products[k]->type())].push_back(static_cast<int>(k));
    productsVersion_ = products.version();
  }
  static const std::vector<int> none;
  auto it = byType_.find(typeName);
  return it == byType_.end() ? none : it->second;
}

void MKT_MarketInstance::Reflect(engine::TypeBuilder<MKT_MarketInstance>& t) {
  t.Field("products", &MKT_MarketInstance::products);
}

MKT_MarketInstance* MKT_Market::Instance() const {
  if (MKT_MarketInstance* i = instance_.get()) return i;
  auto* inst = engine::Assets::Create<MKT_MarketInstance>(name() + ".Instance");
  inst->countables = countablesAtInventory;
  inst->uniques = uniquesAtInventory;
  // A unique product's item must also be held as stock, because a buy is refused unless the market
  // holds that very instance.
  for (const auto& p : uniqueProducts)
    if (p && p->item) inst->uniques.push_back(p->item);
  for (const auto& p : uniqueProducts) inst->products.push_back(p);
  for (const auto& p : normalProducts) inst->products.push_back(p);
  instance_ = inst;
  return inst;
}

void MKT_Market::Reflect(engine::TypeBuilder<MKT_Market>& t) {
  t.Field("uniqueProducts", &MKT_Market::uniqueProducts).NotSaved();
  t.Field("normalProducts", &MKT_Market::normalProducts).NotSaved();
  t.Field("countablesAtInventory", &MKT_Market::countablesAtInventory).NotSaved();
  t.Field("uniquesAtInventory", &MKT_Market::uniquesAtInventory).NotSaved();
  t.Property(
      "Instance", [](const MKT_Market& m) { return m.Instance(); },
      [](MKT_Market& m, MKT_MarketInstance* const& i) { m.SetInstance(i); }, /*saved=*/true);
}

}  // namespace Loom::MKT
