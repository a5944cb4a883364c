// Buying and selling rules. The base refuses each operation and says so; the standard
// controller prices an instance from the market's product list and moves currency and goods
// with its own transfer rule (which also serves plain transfers when its priority wins).
#pragma once

#include "market/inventory_controller.h"

namespace Loom::MKT {

class Market;

class MKT_MarketController : public MKT_InventoryController {
  DRESSUP_OBJECT(MKT_MarketController, MKT_InventoryController)

 public:
  virtual bool CanBuy(Market& market, const ItemRequest& product, Inventory& inventory, const ItemRequest& currency);
  virtual bool Buy(Market& market, const ItemRequest& product, Inventory& inventory, const ItemRequest& currency);
  virtual bool CanSell(Market& market, const ItemRequest& product, Inventory& inventory, const ItemRequest& currency);
  virtual bool Sell(Market& market, const ItemRequest& product, Inventory& inventory, const ItemRequest& currency);
  static void Reflect(engine::TypeBuilder<MKT_MarketController>&) {}
};

class MKT_StandartMarketController : public MKT_MarketController {
  DRESSUP_OBJECT(MKT_StandartMarketController, MKT_MarketController)

 public:
  bool isStaticMarket = false;

  bool Transfer(const ItemRequest& item, Inventory& from, Inventory& to) override;
  bool CanBuy(Market& market, const ItemRequest& product, Inventory& inventory, const ItemRequest& currency) override;
  bool Buy(Market& market, const ItemRequest& product, Inventory& inventory, const ItemRequest& currency) override;
  bool CanSell(Market& market, const ItemRequest& product, Inventory& inventory, const ItemRequest& currency) override;
  bool Sell(Market& market, const ItemRequest& product, Inventory& inventory, const ItemRequest& currency) override;

  static void Reflect(engine::TypeBuilder<MKT_StandartMarketController>& t);

 private:
  bool IsStatic(const Inventory& inv) const;
};

}  // namespace Loom::MKT
