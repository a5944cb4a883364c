/*
 * Exercises a market's cart from adding lines to paying, above all the rule that a refused
 * purchase changes nothing. Offer puts a unique product on sale, Pay names the buyer's own
 * currency stack, and AddToCart joins the two into a line. Totals, affordability and buying are
 * then static calls on the buyer, because one cart can hold lines from several markets. The tests
 * share a buyer with 100 Coin and 10 Gem, and their expected numbers build on those amounts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "market/market_test_fixture.h"

namespace Loom::MKT::testing {
namespace {

class CartTest : public MarketFixture {
 protected:
  void SetUp() override {
    MarketFixture::SetUp();
    player = AddInventory("Inventory");
    shop = AddMarket("Market");
    player->Add(Stack(Coin(), 100));
    player->Add(Stack(Gem(), 10));
  }
  // Returns the instance itself, because a cart line must name the very object in stock and not
  // just its type.
  UniquePtr Offer(const std::string& name, MKT_Item* cur, float price) {
    auto u = One(Item(name));
    SellUnique(*shop, u, {{cur, price}});
    return u;
  }
  // `n` is the sum the line offers. Nothing is set aside in the stack, so several lines can name
  // the same one.
  ItemRequest Pay(MKT_Item* cur, float n) { return {player->GetItem(MKT_ItemType(cur)), n}; }
  // Everything every container holds, as text, to see that nothing changed.
  std::map<std::string, std::vector<std::string>> Snapshot() {
    std::map<std::string, std::vector<std::string>> out;
    // The casts bring both containers to their common base, so that one list can hold them.
    for (const auto& inv : {std::static_pointer_cast<Inventory>(player), std::static_pointer_cast<Inventory>(shop)})
      for (const auto& i : inv->GetAllItems()) {
        // Stacks are written with their count, such as "Coin x100", and other items with their
        // identity number, so exchanging two instances of the same type would show as well.
        auto c = AsCountable(i);
        out[inv->name].push_back(i->TypeName() + (c ? " x" + std::to_string(c->count) : "@" + std::to_string(i->IdentityNumber())));
      }
    return out;
  }
  std::shared_ptr<InventoryDefault> player;
  std::shared_ptr<Market> shop;
};

// Lines of 10 and 5 Coin total 15, and the Gem line stays apart at 3. A stack of 14 is one short
// and 15 is just enough. Buying then leaves 15 - 15 = 0 Coin and 10 - 3 = 7 Gem.
TEST_F(CartTest, TotalsCurrenciesAndAffordability) {
  auto a = Offer("A", Coin(), 10), b = Offer("B", Coin(), 5), c = Offer("C", Gem(), 3);
  ASSERT_TRUE(shop->AddToCart({a, 1}, *player, Pay(Coin(), 10)));
  ASSERT_TRUE(shop->AddToCart({b, 1}, *player, Pay(Coin(), 5)));
  ASSERT_TRUE(shop->AddToCart({c, 1}, *player, Pay(Gem(), 3)));
  EXPECT_EQ(Market::GetCartTotalPrice(*player, MKT_ItemType(Coin())), 15);
  EXPECT_EQ(Market::GetCartTotalPrice(*player, MKT_ItemType(Gem())), 3);
  EXPECT_EQ(Market::GetCartCurrencies(*player), (std::vector<MKT_Item*>{Coin(), Gem()}));
  EXPECT_TRUE(Market::CanBuyCart(*player));
  AsCountable(player->GetItem(MKT_ItemType(Coin())))->count = 14;
  EXPECT_FALSE(Market::CanBuyCart(*player));
  EXPECT_FALSE(Market::BuyCart(*player));
  EXPECT_EQ(Market::GetCart(*player).size(), 3u);  // an unaffordable cart is left alone
  AsCountable(player->GetItem(MKT_ItemType(Coin())))->count = 15;
  ASSERT_TRUE(Market::BuyCart(*player));
  EXPECT_TRUE(Market::GetCart(*player).empty());
  for (auto& u : {a, b, c}) EXPECT_TRUE(player->Exist(u.get()));
  EXPECT_EQ(player->Count(MKT_ItemType(Coin())), 0);
  EXPECT_EQ(player->Count(MKT_ItemType(Gem())), 7);
}

TEST_F(CartTest, SameProductTwiceGivesTwoLinesAndRemoveTakesTheFirst) {
  auto a = Offer("A", Coin(), 10);
  shop->AddToCart({a, 1}, *player, Pay(Coin(), 10));
  shop->AddToCart({a, 1}, *player, Pay(Coin(), 10));
  auto& cart = Market::GetCart(*player);
  ASSERT_EQ(cart.size(), 2u);
  auto first = cart[0];
  // A copy, because the line is removed below. Removal goes by equal contents, and both lines are
  // equal, so only the address kept in `first` tells which of them went.
  BuyRequest line = *cart[0];
  EXPECT_TRUE(Market::RemoveCart(*player, line));
  ASSERT_EQ(Market::GetCart(*player).size(), 1u);
  EXPECT_NE(Market::GetCart(*player)[0].get(), first.get());
  BuyRequest other = line;
  // The market name is part of the comparison, so the same product and payment under another
  // market is a different line.
  other.market = "Elsewhere";
  EXPECT_FALSE(Market::RemoveCart(*player, other));
  auto nobody = AddInventory("Nobody");
  EXPECT_FALSE(Market::RemoveCart(*nobody, line));
}

// Carts are stored under the container's name and appear on first access, so even reading one adds
// an entry. An empty cart totals zero but does not count as buyable.
TEST_F(CartTest, GetCartCreatesAndStoresAnEmptyCart) {
  auto other = AddInventory("Other");
  EXPECT_FALSE(Db().carts.count("Other"));
  EXPECT_TRUE(Market::GetCart(*other).empty());
  EXPECT_TRUE(Db().carts.count("Other"));
  EXPECT_FALSE(Market::CanBuyCart(*other));
  EXPECT_FALSE(Market::BuyCart(*other));
  EXPECT_EQ(Market::GetCartTotalPrice(*AddInventory("Never"), MKT_ItemType(Coin())), 0);
}

// A cart is bought whole or not at all: when any line cannot be bought, nothing is bought,
// nothing is paid, no bullet is fired and the cart stays as it was.
TEST_F(CartTest, ACartWithALineThatCannotBeBoughtIsNotBoughtAtAll) {
  MKT_Item* apple = Item("Apple", true);
  // The buyer starts without any of this currency.
  MKT_Item* shell = Item("Shell", true, true);
  struct Case {
    const char* what;
    std::function<void()> build;
  } cases[] = {
      {"second line sold out meanwhile",
       [&] {
         auto a = Offer("A", Coin(), 10), b = Offer("B", Coin(), 10), c = Offer("C", Coin(), 10);
         for (auto& u : {a, b, c}) shop->AddToCart({u, 1}, *player, Pay(Coin(), 10));
         // The missing product is on the middle line, so buying line by line would already have
         // taken A before noticing.
         shop->Remove(b);
       }},
      {"a line paid in a currency the buyer holds no stack of",
       [&] {
         auto a = Offer("A", Coin(), 10), s = Offer("S", shell, 2);
         shop->AddToCart({a, 1}, *player, Pay(Coin(), 10));
         shop->AddToCart({s, 1}, *player, {nullptr, 2});
       }},
      {"a line paid with another container's stack of a currency the buyer lacks",
       [&] {
         auto a = Offer("A", Coin(), 10), s = Offer("S", shell, 2);
         shop->Add(Stack(shell, 5));
         shop->AddToCart({a, 1}, *player, Pay(Coin(), 10));
         // The stack named here belongs to the shop. It holds enough, but it is not the buyer's to
         // spend.
         shop->AddToCart({s, 1}, *player, {shop->GetItem(MKT_ItemType(shell)), 2});
       }},
      {"the same unique product on two lines",
       [&] {
         // The two lines cost 20 of the buyer's 100 Coin, so money is not the obstacle: the single
         // instance can be sold only once.
         auto a = Offer("A", Coin(), 10);
         shop->AddToCart({a, 1}, *player, Pay(Coin(), 10));
         shop->AddToCart({a, 1}, *player, Pay(Coin(), 10));
       }},
      {"two lines together want more than the stock",
       [&] {
         SellNormal(*shop, apple, {Price(Coin(), 1, 1)});
         // Each line fits the stock of 3 alone, but 2 + 2 = 4 does not, so the check has to add up
         // what earlier lines take.
         shop->Add(Stack(apple, 3));
         auto apples = shop->GetItemForNormalProduct(MKT_ItemType(apple));
         shop->AddToCart({apples, 2}, *player, Pay(Coin(), 2));
         shop->AddToCart({apples, 2}, *player, Pay(Coin(), 2));
       }},
      {"a line paying less than its price once the earlier lines are paid",
       [&] {
         // The offered sums, 90 + 5, fit into 100 Coin while the prices, 90 + 20 = 110, do not.
         // Comparing only the cart's total with the stack would let this through.
         auto a = Offer("A", Coin(), 90), b = Offer("B", Coin(), 20);
         shop->AddToCart({a, 1}, *player, Pay(Coin(), 90));
         shop->AddToCart({b, 1}, *player, Pay(Coin(), 5));  // totals 95, but B needs 20 after A
       }},
  };
  // The cases run on the same containers, and stock from earlier ones stays in the shop. Each is
  // therefore compared with its own snapshot and not with fixed amounts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Market::ClearCart(*player);
    c.build();
    // Copies the list of pointers, so the comparison below asks for the same line objects in the
    // same order.
    const auto before = Market::GetCart(*player);
    const auto contents = Snapshot();
    // Cleared after the cart is built, so that only bullets from the refused purchase would be
    // seen.
    bullets.clear();
    EXPECT_FALSE(Market::CanBuyCart(*player));
    EXPECT_FALSE(Market::BuyCart(*player));
    EXPECT_TRUE(bullets.empty());
    EXPECT_EQ(Market::GetCart(*player), before);
    EXPECT_EQ(Snapshot(), contents);
  }
}

TEST_F(CartTest, ALineWhoseMarketWasRemovedStopsTheWholeCart) {
  auto a = Offer("A", Coin(), 10);
  auto other = AddMarket("Other");
  auto o = One(Item("O"));
  SellUnique(*other, o, {{Coin(), 1}});
  shop->AddToCart({a, 1}, *player, Pay(Coin(), 10));
  other->AddToCart({o, 1}, *player, Pay(Coin(), 1));
  // The object lives on through `other`; only the lookup by the market name in the line fails. The
  // line for A comes first and is in order, yet it must not be bought either.
  std::erase(Db().MKT_markets, other);
  LogLines log;
  EXPECT_FALSE(Market::BuyCart(*player));
  EXPECT_TRUE(log.Has("market Other not found"));
  EXPECT_FALSE(player->Exist(a.get()));
  EXPECT_EQ(player->Count(MKT_ItemType(Coin())), 100);
  EXPECT_EQ(Market::GetCart(*player).size(), 2u);
}

TEST_F(CartTest, CannotAddToCartProperty) {
  auto add = [&](const char* name, bool has, bool value) {
    MKT_Item* d = Item(name);
    // Adds the property only to a definition that has none, so asking for the same name again does
    // not add a second one.
    if (has && d->properties.empty()) {
      auto p = std::make_shared<MKT_Property>();
      p->key = "CannotAddToCart";
      p->value.setBoolValue(value);
      d->properties.push_back(p);
    }
    return Market::CanAddToCart(d);
  };
  EXPECT_TRUE(add("Free", false, false));
  EXPECT_TRUE(add("AllowedFalse", true, false));
  EXPECT_FALSE(add("Forbidden", true, true));
  auto f = One(Item("Forbidden"));
  EXPECT_FALSE(shop->AddToCart({f, 1}, *player, Pay(Coin(), 1)));
  // A string-kind property of that key has no boolean cell: it does not forbid.
  MKT_Item* s = Item("StringKind");
  if (s->properties.empty()) {
    auto p = std::make_shared<MKT_Property>();
    p->key = "CannotAddToCart";
    p->value.setStringValue("true");
    s->properties.push_back(p);
  }
  EXPECT_TRUE(Market::CanAddToCart(s));
}

// The line is accepted into the cart and refused only when buying. Its currency would come from
// the stack it names, so with a null stack the 2 it offers appears in no total.
TEST_F(CartTest, ALineWithoutACurrencyStackIsNotTotalledAndIsNotAffordable) {
  auto a = Offer("A", Item("Shell", true, true), 2);
  ASSERT_TRUE(shop->AddToCart({a, 1}, *player, {nullptr, 2}));
  EXPECT_TRUE(Market::GetCartCurrencies(*player).empty());
  EXPECT_EQ(Market::GetCartTotalPrice(*player, MKT_ItemType(Item("Shell"))), 0);
  EXPECT_FALSE(Market::CanBuyCart(*player));
  EXPECT_FALSE(Market::BuyCart(*player));
  EXPECT_FALSE(player->Exist(a.get()));
  EXPECT_EQ(Market::GetCart(*player).size(), 1u);
}

}  // namespace
}  // namespace Loom::MKT::testing
