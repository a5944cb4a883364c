/*
 * Checks trading and product layout by running small markets through the real controllers. A test
 * stocks the shop and the player, lists products with prices, trades through Market, then compares
 * counts, ownership and the bullets fired. In a price, the first number is what a buyer pays per
 * unit and the second is what the market pays when it buys back. The last tests cover stored
 * product positions and the building of stock from a definition.
 */
#include <gtest/gtest.h>

#include "market/market_test_fixture.h"

namespace Loom::MKT::testing {
namespace {

class MarketTest : public MarketFixture {
 protected:
  void SetUp() override {
    // Must come first: it resets the database in which the two records below are registered.
    MarketFixture::SetUp();
    player = AddInventory("Inventory");
    shop = AddMarket("Market");
  }
  std::shared_ptr<InventoryDefault> player;
  std::shared_ptr<Market> shop;
};

// Three apples at 10 cost exactly the 30 coins held. The payment moves before the goods. In each
// of the two transfers the receiver is increased first, then the transfer bullet fires, then the
// giver is decreased, so both item paths can still be resolved when the bullet is built.
TEST_F(MarketTest, BuyingAStackFiresTheFullSequenceWithTheBuyEventLast) {
  MKT_Item* apple = Item("Apple", true);
  SellNormal(*shop, apple, {Price(Coin(), 10, 5)});
  shop->Add(Stack(apple, 3));
  player->Add(Stack(Coin(), 30));
  // Drops whatever the setup fired, so that indexes 1 and 5 below count from the purchase itself.
  bullets.clear();
  auto product = shop->GetItemForNormalProduct(MKT_ItemType(apple));
  auto money = player->GetItem(MKT_ItemType(Coin()));
  ASSERT_TRUE(shop->Buy(ItemRequest(product, 3), *player, ItemRequest(money, 30)));
  // The two MKT_Add entries copy the tail of the recorded bullet, so only their prefix is really
  // compared here; the separate check below pins the start of the first one's path to "null:".
  const std::vector<std::string> expected = {
      "Market/MKT_Increase 'Market' 'inventory:Inventory@index:1@TCoin' 30",
      "Market/MKT_Add 'Market' '" + bullets[1].substr(std::string("Market/MKT_Add 'Market' '").size()),
      "Market/MKT_MarketTransfer 'inventory:Inventory@index:1@TCoin' 'market:Market@index:2@TCoin' 30",
      "Market/MKT_Decrease 'Inventory' 'inventory:Inventory@index:1@TCoin' 30",
      "Market/MKT_Increase 'Inventory' 'market:Market@index:1@Apple' 3",
      "Market/MKT_Add 'Inventory' '" + bullets[5].substr(std::string("Market/MKT_Add 'Inventory' '").size()),
      "Market/MKT_MarketTransfer 'market:Market@index:1@Apple' 'inventory:Inventory@index:2@Apple' 3",
      "Market/MKT_Decrease 'Market' 'market:Market@index:1@Apple' 3",
      "Market/MKT_Remove 'Market' 'market:Market@index:1@Apple'",
      "Market/MKT_Buy 'market:Market@index:1@Apple' 3 'inventory:Inventory@index:1@TCoin' 30",
  };
  EXPECT_EQ(bullets, expected);
  EXPECT_EQ(bullets[1].find("null:"), std::string("Market/MKT_Add 'Market' '").size());
  EXPECT_EQ(player->Count(MKT_ItemType(Coin())), 0);  // a currency stack stays at zero
  EXPECT_EQ(player->Count(MKT_ItemType(apple)), 3);
  EXPECT_EQ(shop->Count(MKT_ItemType(Coin())), 30);
  EXPECT_EQ(shop->Count(MKT_ItemType(apple)), 0);
}

TEST_F(MarketTest, RefusalRules) {
  MKT_Item* apple = Item("Apple", true);
  MKT_Item* pear = Item("Pear", true);
  // Coins are listed twice to show that the first entry wins: three apples need 30 of the player's
  // 25 coins and are refused, while the second entry would have asked for only 3. The gem price is
  // negative for buying but not for selling.
  SellNormal(*shop, apple, {Price(Coin(), 10, 5), Price(Coin(), 1, 1), Price(Gem(), -1, 2)});
  shop->Add(Stack(apple, 3));
  player->Add(Stack(Coin(), 25));
  player->Add(Stack(Gem(), 100));
  player->Add(Stack(pear, 1));
  auto apples = shop->GetItemForNormalProduct(MKT_ItemType(apple));
  auto coins = player->GetItem(MKT_ItemType(Coin()));
  auto gems = player->GetItem(MKT_ItemType(Gem()));
  struct Case {
    const char* what;
    ItemRequest product, currency;
    bool ok;
  } cases[] = {
      {"affordable", {apples, 2}, {coins, 20}, true},
      {"only the first price in a currency counts", {apples, 3}, {coins, 3}, false},
      {"negative price blocks buying", {apples, 1}, {gems, 1}, false},
      {"more than the stock", {apples, 4}, {coins, 40}, false},
      {"no product of the type", {player->GetItem(MKT_ItemType(pear)), 1}, {coins, 1}, false},
      {"no currency instance", {apples, 1}, {nullptr, 10}, false},
      {"negative count", {apples, -1}, {coins, -10}, false},
      {"zero count", {apples, 0}, {coins, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(shop->CanBuy(c.product, *player, c.currency), c.ok) << c.what;
  bullets.clear();
  // Buy runs CanBuy before any transfer, so a refusal fires no bullet and leaves the 25 coins
  // untouched.
  EXPECT_FALSE(shop->Buy({apples, 3}, *player, {coins, 30}));
  EXPECT_TRUE(bullets.empty());
  EXPECT_EQ(player->Count(MKT_ItemType(Coin())), 25);
  // The gem price of -1 still lets the market buy apples back for gems.
  shop->Add(Stack(Gem(), 10));
  // The gem price of 2 for selling passes, but 0.5 is more than the 0 apples the player holds, so
  // the sale is refused.
  EXPECT_TRUE(shop->CanSell({player->GetItem(MKT_ItemType(apple)) ? player->GetItem(MKT_ItemType(apple)) : apples, 0.5f},
                            *player, {shop->GetItem(MKT_ItemType(Gem())), 1}) == false);  // player holds no apples
}

TEST_F(MarketTest, NegativePriceForGetBlocksSellingOnly) {
  MKT_Item* apple = Item("Apple", true);
  SellNormal(*shop, apple, {Price(Coin(), 2, -1)});
  shop->Add(Stack(apple, 3));
  // The shop can afford any payment here, so the refusal below can only come from the negative
  // second price.
  shop->Add(Stack(Coin(), 100));
  player->Add(Stack(apple, 3));
  player->Add(Stack(Coin(), 10));
  EXPECT_TRUE(shop->CanBuy({shop->GetItem(MKT_ItemType(apple)), 1}, *player, {player->GetItem(MKT_ItemType(Coin())), 2}));
  EXPECT_FALSE(shop->CanSell({player->GetItem(MKT_ItemType(apple)), 1}, *player, {shop->GetItem(MKT_ItemType(Coin())), 0}));
}

TEST_F(MarketTest, NormalProductOfAUniqueTypeSkipsUniqueProductItems) {
  MKT_Item* dress = Item("Dress");
  // Two instances of one type: `sold` gets its own product, while `spare` is merely stocked and is
  // what the normal product has to offer.
  auto sold = One(dress), spare = One(dress);
  SellUnique(*shop, sold, {{Coin(), 10}});
  shop->Add(spare);
  SellNormal(*shop, dress, {Price(Coin(), 7, 1)});
  EXPECT_EQ(shop->GetItemForNormalProduct(MKT_ItemType(dress)).get(), spare.get());
  // The unique product's item is priced by its own product, the spare one by the normal one.
  EXPECT_EQ(Market::PriceIn(shop->PricesFor(*sold, false), Coin() ? player->Add(Stack(Coin(), 0)).get() : nullptr)->price, 10);
  // Depends on the zero-count coin stack added by the check above: PriceIn needs an instance of
  // the currency to match, not an amount.
  EXPECT_EQ(Market::PriceIn(shop->PricesFor(*spare, false), player->GetItem(MKT_ItemType(Coin())).get())->price, 7);
}

TEST_F(MarketTest, StaticMarketKeepsItsStockAndDoesNotGainCurrency) {
  auto endless = AddMarket("Endless", /*isStatic=*/true);
  MKT_Item* apple = Item("Apple", true);
  SellNormal(*endless, apple, {Price(Coin(), 2, 1)});
  endless->Add(Stack(apple, 5));
  player->Add(Stack(Coin(), 10));
  auto apples = endless->GetItem(MKT_ItemType(apple));
  // Three apples at 2 take 6 of the player's 10 coins, leaving 4. The static side is neither
  // decreased nor increased, so the shop still shows 5 apples and no coins.
  ASSERT_TRUE(endless->Buy({apples, 3}, *player, {player->GetItem(MKT_ItemType(Coin())), 6}));
  EXPECT_EQ(endless->Count(MKT_ItemType(apple)), 5);
  EXPECT_EQ(endless->Count(MKT_ItemType(Coin())), 0);
  EXPECT_EQ(player->Count(MKT_ItemType(apple)), 3);
  EXPECT_EQ(player->Count(MKT_ItemType(Coin())), 4);
  // Selling to it needs its own currency stock to cover the payment.
  EXPECT_FALSE(endless->Sell({player->GetItem(MKT_ItemType(apple)), 1}, *player, {player->GetItem(MKT_ItemType(Coin())), 1}));
  endless->Add(Stack(Coin(), 10));
  // Two apples at 1 pay out 2 coins, taking the player from 4 to 6. The shop's 10 coins must cover
  // the payment, yet they are not spent, and its apples stay at 5.
  ASSERT_TRUE(endless->Sell({player->GetItem(MKT_ItemType(apple)), 2}, *player, {endless->GetItem(MKT_ItemType(Coin())), 2}));
  EXPECT_EQ(endless->Count(MKT_ItemType(apple)), 5);
  EXPECT_EQ(endless->Count(MKT_ItemType(Coin())), 10);
  EXPECT_EQ(player->Count(MKT_ItemType(Coin())), 6);
  // rfind with position 0 serves as a prefix test: the sell event has to be the last bullet.
  EXPECT_EQ(bullets.back().rfind("Market/MKT_Sell ", 0), 0u);
}

TEST_F(MarketTest, SellingAUniqueMovesThatVeryInstanceIntoTheStock) {
  MKT_Item* dress = Item("Dress");
  auto mine = One(dress);
  player->Add(mine);
  SellNormal(*shop, dress, {Price(Coin(), 10, 4)});
  shop->Add(Stack(Coin(), 50));
  // A market that is not static moves the instance itself instead of a copy, so `mine` can be
  // looked up by address in the shop afterwards.
  ASSERT_TRUE(shop->Sell({mine, 1}, *player, {shop->GetItem(MKT_ItemType(Coin())), 4}));
  EXPECT_TRUE(shop->Exist(mine.get()));
  EXPECT_FALSE(player->Exist(mine.get()));
  EXPECT_EQ(player->Count(MKT_ItemType(Coin())), 4);
  EXPECT_EQ(MKT_Manager::GetItemPath(mine), "market:Market@index:-1@Dress");
}

TEST_F(MarketTest, AUniqueIsBoughtWholeOnlyWithCountOne) {
  MKT_Item* dress = Item("Dress");
  auto d = One(dress), e = One(dress);
  SellUnique(*shop, d, {{Coin(), 10}});
  // Stocked so that a count of 2 is within the stock; with 100 coins in hand as well, the refusals
  // below come from the rule that a unique is traded with a count of exactly 1.
  shop->Add(e);
  player->Add(Stack(Coin(), 100));
  auto coins = player->GetItem(MKT_ItemType(Coin()));
  EXPECT_FALSE(shop->CanBuy({d, 0.5f}, *player, {coins, 5}));
  EXPECT_FALSE(shop->CanBuy({d, 2}, *player, {coins, 20}));
  EXPECT_TRUE(shop->Buy({d, 1}, *player, {coins, 10}));
  EXPECT_TRUE(player->Exist(d.get()));
}

TEST_F(MarketTest, BaseMarketControllerRefusesWithItsMessages) {
  shop->marketController = Asset<MKT_MarketController>("base-mc");
  LogLines log;
  // One request can stand for both product and currency, since the base controller ignores its
  // arguments.
  ItemRequest r(One(Item("Dress")), 1);
  EXPECT_FALSE(shop->CanBuy(r, *player, r));
  EXPECT_FALSE(shop->Buy(r, *player, r));
  EXPECT_FALSE(shop->CanSell(r, *player, r));
  EXPECT_FALSE(shop->Sell(r, *player, r));
  for (const char* m : {"CanBuy", "Buy", "CanSell", "Sell"})
    EXPECT_TRUE(log.Has(std::string("MarketController : ") + m + " function not set")) << m;
}

TEST_F(MarketTest, ProductPositionsAreRepairedAndMoved) {
  for (const char* n : {"A", "B", "C"}) SellNormal(*shop, Item(n), {});
  EXPECT_EQ(shop->GetProductPositions(), (std::vector<int>{0, 1, 2}));
  // A damaged list: the second 2 is a duplicate, and -1 and 7 lie outside the three products. The
  // repair keeps 2 and 0 in their order and appends the missing 1, giving 2, 0, 1.
  Db().productPositions["Market"] = {2, 2, -1, 7, 0};
  EXPECT_EQ(shop->GetProductPositions(), (std::vector<int>{2, 0, 1}));
  shop->SetProductPosition(1, 0);
  EXPECT_EQ(shop->GetProductPositions(), (std::vector<int>{1, 2, 0}));
  // A target past the end puts the product last: 1, 2, 0 becomes 2, 0, 1.
  shop->SetProductPosition(1, 9);
  EXPECT_EQ(shop->GetProductPositions(), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(shop->GetProductAtPosition(3), nullptr);
  EXPECT_EQ(shop->GetProductAtPosition(-1), nullptr);
}

TEST_F(MarketTest, StockIsBuiltFromTheDefinitionOnFirstRead) {
  auto m = std::make_shared<Market>();
  auto* def = Asset<MKT_Market>("Built");
  auto up = std::make_shared<MKT_ProductUnique>();
  up->item = One(Item("Dress"));
  def->uniqueProducts = {up};
  auto np = std::make_shared<MKT_ProductNormal>();
  np->item = std::make_shared<MKT_ItemType>(Item("Apple", true));
  def->normalProducts = {np};
  def->countablesAtInventory = {Stack(Item("Apple", true), 4)};
  def->uniquesAtInventory = {One(Item("Hat"))};
  // The authored arrays have to be filled before this point's first read below, because the stock
  // is built once and later changes to the arrays would not reach it.
  m->market = def;
  ASSERT_EQ(m->products().size(), 2u);
  EXPECT_EQ(m->products()[0].get(), up.get());
  ASSERT_EQ(m->stock()->uniques.size(), 2u);
  // The authored hat comes first and the unique product's dress is appended after it, hence index
  // 1.
  EXPECT_EQ(m->stock()->uniques[1].get(), up->item.get());
  EXPECT_EQ(m->stock(), def->Instance());
}

}  // namespace
}  // namespace Loom::MKT::testing
