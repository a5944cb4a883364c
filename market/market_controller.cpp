#include "market/market_controller.h"

#include "engine/log/log.h"
#include "market/bullets.h"
#include "market/manager.h"
#include "market/market.h"
#include "market/number_text.h"

namespace Loom::MKT {

bool MKT_MarketController::CanBuy(Market&, const ItemRequest&, Inventory&, const ItemRequest&) {
  engine::Log::Info("MarketController : CanBuy function not set");
  return false;
}
bool MKT_MarketController::Buy(Market&, const ItemRequest&, Inventory&, const ItemRequest&) {
  engine::Log::Info("MarketController : Buy function not set");
  return false;
}
bool MKT_MarketController::CanSell(Market&, const ItemRequest&, Inventory&, const ItemRequest&) {
  engine::Log::Info("MarketController : CanSell function not set");
  return false;
}
bool MKT_MarketController::Sell(Market&, const ItemRequest&, Inventory&, const ItemRequest&) {
  engine::Log::Info("MarketController : Sell function not set");
  return false;
}

bool MKT_StandartMarketController::IsStatic(const Inventory& inv) const {
  return isStaticMarket && dynamic_cast<const Market*>(&inv) != nullptr;
}

bool MKT_StandartMarketController::Transfer(const ItemRequest& req, Inventory& from, Inventory& to) {
  if (!req.item) return false;
  if (req.item->IsCountable()) {
    if (!req.item->type) return false;
    const MKT_ItemType& type = *req.item->type;
    if (!(req.count > 0) || req.count > from.Count(type)) return false;
    if (!IsStatic(to)) to.Increase(req);
    const std::string p1 = MKT_Manager::GetItemPath(from.GetItem(type));
    const std::string p2 = MKT_Manager::GetItemPath(to.GetItem(type));
    FireBullet("Market/MKT_MarketTransfer " + Quoted(p1) + " " + Quoted(p2) + " " + FormatNumber(req.count));
    if (!IsStatic(from)) from.Decrease(req);
    return true;
  }
  // A unique item moves only from where it is; an unlimited market hands out a copy of its
  // item (the same instance in two places would be one item with two owners).
  if (!from.Exist(req.item.get())) return false;
  // Into the container it is already in, adding would do nothing and removing would lose it.
  if (&from == &to) return false;
  const std::string p1 = MKT_Manager::GetItemPath(req.item);
  InstancePtr moved = req.item;
  if (IsStatic(from))
    if (auto u = AsUnique(req.item)) moved = std::make_shared<MKT_ItemUnique>(u->type, u->properties);
  if (!IsStatic(to)) to.Add(moved);
  if (!IsStatic(from)) from.Remove(req.item);
  const std::string p2 = MKT_Manager::GetItemPath(moved);
  FireBullet("Market/MKT_MarketTransfer " + Quoted(p1) + " " + Quoted(p2) + " 1");
  return true;
}

bool MKT_StandartMarketController::CanBuy(Market& market, const ItemRequest& product, Inventory& inventory,
                                          const ItemRequest& currency) {
  if (!product.item || !currency.item || !product.item->type || !currency.item->type) return false;
  PricePtr price = Market::PriceIn(market.PricesFor(*product.item, false), currency.item.get());
  if (!price || price->price < 0) return false;
  if (product.count > market.Count(*product.item->type)) return false;
  // A unique product is that very instance: the market must still hold it, not just one of
  // its type (a sold product stays in the list, and a price for nothing must not be taken).
  if (!product.item->IsCountable() && !market.Exist(product.item.get())) return false;
  // A negative or fractional count must not turn a purchase into a payout or a free item.
  if (!(product.count > 0)) return false;
  if (!product.item->IsCountable() && product.count != 1) return false;
  return inventory.Count(*currency.item->type) >= product.count * price->price;
}

bool MKT_StandartMarketController::Buy(Market& market, const ItemRequest& product, Inventory& inventory,
                                       const ItemRequest& currency) {
  if (!CanBuy(market, product, inventory, currency)) return false;
  const std::string pp = MKT_Manager::GetItemPath(product.item);
  const std::string pc = MKT_Manager::GetItemPath(currency.item);
  if (!Transfer(currency, inventory, market)) return false;
  if (!Transfer(product, market, inventory)) {
    Transfer(currency, market, inventory);
    return false;
  }
  FireBullet("Market/MKT_Buy " + Quoted(pp) + " " + FormatNumber(product.count) + " " + Quoted(pc) + " " +
             FormatNumber(currency.count));
  return true;
}

bool MKT_StandartMarketController::CanSell(Market& market, const ItemRequest& product, Inventory& inventory,
                                           const ItemRequest& currency) {
  if (!product.item || !currency.item || !product.item->type || !currency.item->type) return false;
  PricePtr price = Market::PriceIn(market.PricesFor(*product.item, true), currency.item.get());
  if (!price || price->priceForGet < 0) return false;
  if (product.count > inventory.Count(*product.item->type)) return false;
  // Only the instance the seller holds can be sold (not one that is worn or elsewhere).
  if (!product.item->IsCountable() && !inventory.Exist(product.item.get())) return false;
  if (!(product.count > 0)) return false;
  if (!product.item->IsCountable() && product.count != 1) return false;
  return market.Count(*currency.item->type) >= product.count * price->priceForGet;
}

bool MKT_StandartMarketController::Sell(Market& market, const ItemRequest& product, Inventory& inventory,
                                        const ItemRequest& currency) {
  if (!CanSell(market, product, inventory, currency)) return false;
  const std::string pp = MKT_Manager::GetItemPath(product.item);
  const std::string pc = MKT_Manager::GetItemPath(currency.item);
  if (!Transfer(currency, market, inventory)) return false;
  if (!Transfer(product, inventory, market)) {
    Transfer(currency, inventory, market);
    return false;
  }
  FireBullet("Market/MKT_Sell " + Quoted(pp) + " " + FormatNumber(product.count) + " " + Quoted(pc) + " " +
             FormatNumber(currency.count));
  return true;
}

void MKT_StandartMarketController::Reflect(engine::TypeBuilder<MKT_StandartMarketController>& t) {
  t.Field("isStaticMarket", &MKT_StandartMarketController::isStaticMarket);
}

}  // namespace Loom::MKT
