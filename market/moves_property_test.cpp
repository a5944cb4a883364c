// Random moves of items between inventories, markets, carts and slots, through every public
// operation, with requests that are sometimes wrong (an instance held elsewhere or nowhere,
// too much, too little, another container's stack). After every step: each unique item has
// exactly one holder, no stack object sits in two places, the holder index agrees with a scan
// of the arrays, and the total of every countable type (money included) is what it was.
//
// The seed is printed with any failure; MKT_MOVES_SEED=<n> replays a run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "market/market_test_fixture.h"

namespace Loom::MKT::testing {
namespace {

// Also scales the trade check at the end: 3000 / 50 = 60, so a run passes only with more than 60
// purchases.
constexpr int kSteps = 3000;

// SetUp fills the containers and records the starting totals, Step makes one random request, and
// Check compares the world with those records. Requests may be refused, and the same invariants
// have to hold whether one succeeds or not.
class Moves : public MarketFixture {
 protected:
  void SetUp() override {
    MarketFixture::SetUp();
    coin = Coin();
    gem = Gem();
    apple = Item("MApple", true);
    dress = Item("MDress");
    hat = Item("MHat");
    for (const char* n : {"Inventory", "Friend"}) {
      auto inv = AddInventory(n);
      inv->Add(Stack(coin, 60));
      inv->Add(Stack(gem, 5));
      inv->Add(Stack(apple, 4));
      // Gives two hats (k = 0 and 2) and one dress (k = 1). Keep has to see each unique item, or
      // Check would never notice its loss.
      for (int k = 0; k < 3; ++k) inv->Add(Keep(One(k % 2 ? dress : hat)));
      inventories.push_back(inv);
    }
    for (const char* n : {"Shop", "Stall"}) {
      auto m = AddMarket(n);
      // Dress, hat, dress at 10, 11 and 12 coins, each also priced at 2 gems.
      for (int k = 0; k < 3; ++k) SellUnique(*m, Keep(One(k % 2 ? hat : dress)), {{coin, 10.0f + k}, {gem, 2}});
      // The gem price of -1 means an apple is not sold for gems, yet the market still gives one
      // gem for an apple sold back.
      SellNormal(*m, apple, {Price(coin, 2, 1), Price(gem, -1, 1)});
      SellNormal(*m, dress, {Price(coin, 7, 3)});
      SellNormal(*m, hat, {Price(gem, 1, 1)});
      // This dress has no unique product of its own; only the normal dress product above offers
      // it.
      m->Add(Keep(One(dress)));
      m->Add(Stack(apple, 10));
      m->Add(Stack(coin, 40));
      m->Add(Stack(gem, 8));
      markets.push_back(m);
    }
    body = AddEquipments("Body", {Slot("any", MKT_SlotType::All, 1, 3), Slot("one", MKT_SlotType::Unique),
                                  Slot("bag", MKT_SlotType::Countable, 1, 2)});
    for (auto& i : inventories) all.push_back(i);
    for (auto& m : markets) all.push_back(m);
    // Taken after the last container is filled and listed in all, since Total reads through all
    // and body. Anything added later would look like a broken total.
    for (MKT_Item* t : {coin, gem, apple}) totals[t->name()] = Total(t);
    countableTypes = {coin, gem, apple};
  }

  // Passes the item through while keeping a shared reference, so a lost item stays alive and Check
  // can still look for its address.
  UniquePtr Keep(UniquePtr u) {
    uniques.push_back(u);
    return u;
  }

  // Adds stacks worn in slots to those in containers, because body is not part of all. Without the
  // slots, equipping a stack would look like a loss.
  float Total(MKT_Item* type) const {
    float sum = 0;
    MKT_ItemType t(type);
    for (const auto& c : all) sum += c->Count(t);
    for (const auto& s : body->slots())
      if (auto c = AsCountable(s->item); c && c->TypeName() == type->name()) sum += c->count;
    return sum;
  }

  // Every check of the invariants; the first failure names the step.
  void Check(const std::string& step) {
    SCOPED_TRACE(step);
    // Counts sightings by object address over arrays and slots together, so one stack shared by
    // two containers shows up as 2.
    std::map<const MKT_ItemInstance*, int> held;
    std::map<const MKT_ItemInstance*, std::string> where;
    for (const auto& c : all) {
      MKT_Inventory* box = c->inventory();
      for (std::size_t k = 0; k < box->countables.size(); ++k) {
        const MKT_ItemInstance* s = box->countables[k].get();
        ++held[s];
        where[s] = c->name;
        // Stacks are numbered upwards from 1 and uniques downwards from -1, so the sign tells the
        // array and 0 belongs to neither. The third stack has index 3, the third unique -3.
        ASSERT_EQ(c->GetInventoryIndexOf(s), static_cast<int>(k) + 1) << c->name << " stack " << k;
      }
      for (std::size_t k = 0; k < box->uniques.size(); ++k) {
        const MKT_ItemInstance* u = box->uniques[k].get();
        ++held[u];
        where[u] = c->name;
        ASSERT_TRUE(c->Exist(u)) << c->name << " unique " << k;
        ASSERT_EQ(c->GetInventoryIndexOf(u), -static_cast<int>(k) - 1) << c->name << " unique " << k;
      }
      // A type that is absent reads as 0 from this map, so a container without hats must also
      // report a count of 0.
      std::map<std::string, int> byType;
      for (const auto& u : box->uniques) ++byType[u->TypeName()];
      for (MKT_Item* t : {dress, hat}) ASSERT_EQ(c->Count(MKT_ItemType(t)), byType[t->name()]) << c->name << " " << t->name();
    }
    for (const auto& s : body->slots())
      if (s->item) {
        ++held[s->item.get()];
        where[s->item.get()] = "slot " + s->name;
      }
    // Catches duplicates only, as an item held nowhere has no entry here; the next loop finds lost
    // uniques. Stacks are not tracked by identity, and the totals guard their amounts.
    for (const auto& [item, n] : held) ASSERT_EQ(n, 1) << "an item in two places, one of them " << where[item];
    for (const auto& u : uniques) {
      ASSERT_EQ(held.count(u.get()), 1u) << "a unique item " << u->TypeName() << " is held nowhere";
      // The search is pinned to position 0, which makes it a test for the prefix "null:".
      const std::string path = MKT_Manager::GetItemPath(u);
      ASSERT_NE(path.rfind("null:", 0), 0u) << path;
    }
    for (MKT_Item* t : {coin, gem, apple}) ASSERT_FLOAT_EQ(Total(t), totals[t->name()]) << t->name() << " not conserved";
  }

  // ---- random choices ----
  template <class V>
  auto& Pick(V& v) {
    // An empty v would mean a modulo by zero, so callers check lists that may be empty first.
    return v[rng() % v.size()];
  }
  // Draws 0 to 99, so 70 is true for 0 to 69. Adding or removing a draw anywhere changes the rest
  // of the run for a given seed.
  bool Chance(int percent) { return static_cast<int>(rng() % 100) < percent; }
  Inventory& AnyContainer() { return *Pick(all); }
  Market& AnyMarket() { return *Pick(markets); }
  // Usually something the container holds; sometimes any unique (held elsewhere) or a stack
  // held by nobody.
  InstancePtr AnyItemOf(Inventory& c) {
    // With a stocked container, 70% of picks come from it, 21% are any known unique and 9% a loose
    // stack. Accepting that loose stack would raise a total and fail Check.
    auto items = c.GetAllItems();
    if (!items.empty() && Chance(70)) return Pick(items);
    if (Chance(70)) return Pick(uniques);
    return Stack(Pick(countableTypes), 1);
  }
  float AnyCount(const InstancePtr& item) {
    // For a unique item, or none, 2 is the request for too much.
    if (!item || !item->IsCountable()) return Chance(90) ? 1.0f : 2.0f;
    static const std::vector<float> counts = {1, 2, 3, 0.5f, 0, -1, 7, 100};
    return counts[rng() % counts.size()];
  }
  // The buyer's own stack of the price's currency, usually; sometimes another's or none.
  ItemRequest Payment(Market& m, const InstancePtr& product, Inventory& buyer, float count, bool selling) {
    // Prices stay null without a product. The cast below only lets Pick take the list; nothing is
    // changed through it.
    const auto* prices = product ? m.PricesFor(*product, selling) : nullptr;
    MKT_Item* cur = prices && !prices->empty() && Chance(90) ? Pick(*const_cast<std::vector<PricePtr>*>(prices))->currency->item()
                                                           : (Chance(50) ? coin : gem);
    // In a sale to the market it is the market that pays, so the currency stack comes from its
    // stock.
    Inventory& payer = selling ? static_cast<Inventory&>(m) : buyer;
    InstancePtr stack = Chance(85) ? payer.GetItem(MKT_ItemType(cur)) : (Chance(50) ? Stack(cur, 1) : nullptr);
    // Stays 1 if the stack's currency has no price. Three apples at 2 coins give a payment of 6,
    // or 7 in the one case in ten that is wrong on purpose.
    float unit = 1;
    if (PricePtr p = Market::PriceIn(prices, stack.get())) unit = selling ? p->priceForGet : p->price;
    return {stack, Chance(90) ? count * unit : count * unit + 1};
  }

  void Step(int i) {
    switch (rng() % 9) {
      case 0: {  // plain transfer, the deciding controller chosen by priority
        Inventory& from = AnyContainer();
        InstancePtr item = AnyItemOf(from);
        from.Transfer({item, AnyCount(item)}, AnyContainer());
        break;
      }
      case 1: {  // a market controller's own transfer
        Inventory& from = AnyContainer();
        InstancePtr item = AnyItemOf(from);
        AnyMarket().marketController->Transfer({item, AnyCount(item)}, from, AnyContainer());
        break;
      }
      case 2:
      case 3: {
        Market& m = AnyMarket();
        InstancePtr item = AnyItemOf(m);
        Inventory& buyer = *Pick(inventories);
        const float n = AnyCount(item);
        m.Buy({item, n}, buyer, Payment(m, item, buyer, n, false));
        break;
      }
      case 4: {
        Market& m = AnyMarket();
        Inventory& seller = *Pick(inventories);
        InstancePtr item = AnyItemOf(seller);
        const float n = AnyCount(item);
        m.Sell({item, n}, seller, Payment(m, item, seller, n, true));
        break;
      }
      case 5: {
        Inventory& from = AnyContainer();
        InstancePtr item = AnyItemOf(from);
        // Yields -1 to 3 while body has slots 0 to 2, so both ends go out of range at times.
        const int slot = static_cast<int>(rng() % 4) - (Chance(10) ? 1 : 0);
        body->Equip(Chance(50) ? body->GetItemRequestFor(slot, item) : ItemRequest(item, AnyCount(item)), slot, from);
        break;
      }
      case 6:
        body->DeEquip(static_cast<int>(rng() % 3), AnyContainer());
        break;
      case 7: {
        Market& m = AnyMarket();
        InstancePtr item = AnyItemOf(m);
        Inventory& buyer = *Pick(inventories);
        const float n = AnyCount(item);
        // Cart lines wait while other steps move goods and money, so a later BuyCart may find
        // either one gone.
        m.AddToCart({item, n}, buyer, Payment(m, item, buyer, n, false));
        break;
      }
      case 8:
        if (Chance(20)) Market::ClearCart(*Pick(inventories));
        else Market::BuyCart(*Pick(inventories));
        break;
    }
    (void)i;
  }

  std::mt19937 rng;
  MKT_Item *coin = nullptr, *gem = nullptr, *apple = nullptr, *dress = nullptr, *hat = nullptr;
  std::vector<MKT_Item*> countableTypes;
  std::vector<std::shared_ptr<InventoryDefault>> inventories;
  std::vector<std::shared_ptr<Market>> markets;
  std::vector<std::shared_ptr<Inventory>> all;
  // Kept out of all because it is no Inventory; Total and Check visit its slots separately.
  std::shared_ptr<Equipments> body;
  std::vector<UniquePtr> uniques;
  std::map<std::string, float> totals;
};

TEST_F(Moves, EveryUniqueHasOneHolderAndEveryTotalIsKept) {
  unsigned seed = 20261224;
  if (const char* s = std::getenv("MKT_MOVES_SEED")) seed = static_cast<unsigned>(std::strtoul(s, nullptr, 10));
  SCOPED_TRACE("MKT_MOVES_SEED=" + std::to_string(seed));
  rng.seed(seed);
  Check("start");
  // A failed ASSERT inside Check leaves only Check, so the caller has to ask whether to stop.
  ASSERT_FALSE(HasFatalFailure());
  int bought = 0;
  for (int i = 0; i < kSteps; ++i) {
    // Skips bullets left over from SetUp on the first pass; later passes start from an empty list.
    const std::size_t before = bullets.size();
    Step(i);
    // The trailing space in the prefix keeps out longer event names that begin the same way.
    for (std::size_t b = before; b < bullets.size(); ++b) bought += bullets[b].rfind("Market/MKT_Buy ", 0) == 0;
    std::string fired;
    for (std::size_t b = before; b < bullets.size(); ++b) fired += "\n  " + bullets[b];
    Check("step " + std::to_string(i) + ", bullets:" + fired);
    if (HasFatalFailure()) return;
    bullets.clear();
  }
  // The run did trade: a test that only ever refused would prove nothing.
  EXPECT_GT(bought, kSteps / 50);
}

}  // namespace
}  // namespace Loom::MKT::testing
