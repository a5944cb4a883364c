// Market: an inventory whose stock is offered as products with prices, and which buys items
// back. Buying and selling go through its MKT_MarketController; carts (one per buying
// inventory, kept in the Database) collect purchases from any market and buy them together.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "market/cart.h"
#include "market/inventory.h"
#include "market/market_definition.h"

namespace Loom::MKT {

class MKT_MarketController;

class Market : public Inventory {
 public:
  using ReflectBase = Inventory;

  engine::Handle<MKT_Market> market;
  engine::Handle<MKT_MarketController> marketController;

  MKT_Inventory* inventory() const override;
  MKT_MarketInstance* stock() const;
  std::vector<ProductPtr> products() const;

  bool CanBuy(const ItemRequest& product, Inventory& inventory, const ItemRequest& currency);
  bool Buy(const ItemRequest& product, Inventory& inventory, const ItemRequest& currency);
  bool CanSell(const ItemRequest& product, Inventory& inventory, const ItemRequest& currency);
  bool Sell(const ItemRequest& product, Inventory& inventory, const ItemRequest& currency);

  InstancePtr GetItemForNormalProduct(const MKT_ItemType& type) const;
  ProductPtr GetProductAtPosition(int pos) const;
  std::vector<int> GetProductPositions();
  std::vector<int> RecreateProductPositions(const std::vector<int>& old);
  void SetProductPosition(int id, int to);

  // The price list that applies to an instance (see the walk in market.cpp), or nullptr.
  const std::vector<PricePtr>* PricesFor(const MKT_ItemInstance& item, bool byDefinition) const;
  // The first price of the list in that currency's type name, or nullptr.
  static PricePtr PriceIn(const std::vector<PricePtr>* prices, const MKT_ItemInstance* currency);

  // Carts.
  static bool CanAddToCart(const MKT_Item* item);
  bool AddToCart(const ItemRequest& product, Inventory& inventory, const ItemRequest& currency);
  static bool RemoveCart(const Inventory& inventory, const BuyRequest& request);
  static void ClearCart(const Inventory& inventory);
  static std::vector<std::shared_ptr<BuyRequest>>& GetCart(const Inventory& inventory);
  static float GetCartTotalPrice(const Inventory& inventory, const MKT_ItemType& currency);
  static std::vector<MKT_Item*> GetCartCurrencies(const Inventory& inventory);
  static bool CanBuyCart(Inventory& inventory);
  static bool BuyCart(Inventory& inventory);

  static void Reflect(engine::TypeBuilder<Market>& t);
};

using MarketPtr = std::shared_ptr<Market>;

}  // namespace Loom::MKT
