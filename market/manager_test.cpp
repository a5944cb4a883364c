/*
 * Checks the market registry: finding containers and items by name, writing and reading item
 * paths, the on-screen debug list, seeding and overwriting the persistent Database, and the
 * word-based shop operations. The path tests build containers through the fixture and compare
 * instance pointers, so an equal copy would not pass. The later tests let a manager fill the
 * registry from authored records. In the expected paths unique items count down from -1, stacks
 * count up from 1 and slots count from 0.
 */
#include <gtest/gtest.h>

#include <functional>

#include "market/market_test_fixture.h"
#ifdef MKT_WITH_RENDER
#include "engine/render/immediate_gui.h"
#endif
#ifdef MKT_WITH_LANG
#include "engine/assets/data_asset.h"
#include "lang/dil.h"
#include "lang/dil_dictionary.h"
#include "lang/testing/dil_on_table.h"
#endif

namespace Loom::MKT::testing {
namespace {

using Registry = MarketFixture;

TEST_F(Registry, LookupsPreferInventoriesAndPathsNameTheFirstHolder) {
  // GetInventory can return a market too, but an inventory of the same name wins; GetMarket
  // returns the market even so.
  auto inv = AddInventory("Same");
  auto mkt = AddMarket("Same");
  AddInventory("Second");
  EXPECT_EQ(MKT_Manager::GetInventory("Same").get(), inv.get());
  EXPECT_EQ(MKT_Manager::GetMarket("Same").get(), mkt.get());
  EXPECT_EQ(MKT_Manager::GetInventory("Nope"), nullptr);
  EXPECT_EQ(MKT_Manager::GetEquipments("Nope"), nullptr);

  auto dress = One(Item("Dress"));
  mkt->Add(dress);
  EXPECT_EQ(MKT_Manager::GetItemPath(dress), "market:Same@index:-1@Dress");
  // Held twice (between the add and remove steps of a transfer): the inventory wins.
  inv->Add(One(Item("Hat")));
  // Hat already took -1, so Dress is the second unique item and gets -2. The path leaves the
  // market although the market held the dress first.
  inv->Add(dress);
  EXPECT_EQ(MKT_Manager::GetItemPath(dress), "inventory:Same@index:-2@Dress");
  EXPECT_EQ(MKT_Manager::GetItemInventory(dress.get()).get(), inv.get());
  EXPECT_EQ(MKT_Manager::GetItemMarket(dress.get()).get(), mkt.get());
  // A second inventory earlier in nothing: registry order decides between inventories.
  Db().MKT_inventories[1]->Add(dress);
  EXPECT_EQ(MKT_Manager::GetItemPath(dress), "inventory:Same@index:-2@Dress");
  // Removing one holder at a time shows the fallback order: the other inventory, then the market,
  // then a null path. Second holds nothing else, so the position there is -1.
  inv->Remove(dress);
  EXPECT_EQ(MKT_Manager::GetItemPath(dress), "inventory:Second@index:-1@Dress");
  Db().MKT_inventories[1]->Remove(dress);
  EXPECT_EQ(MKT_Manager::GetItemPath(dress), "market:Same@index:-1@Dress");
  mkt->Remove(dress);
  const std::string nowhere = MKT_Manager::GetItemPath(dress);
  EXPECT_EQ(nowhere.rfind("null:", 0), 0u);
  EXPECT_TRUE(nowhere.ends_with("@null:null@Dress"));
  EXPECT_EQ(nowhere, MKT_Manager::GetItemPath(dress));  // stable within a run
  EXPECT_EQ(MKT_Manager::GetItemPath(InstancePtr()), "null:null@null:null@null");
}

TEST_F(Registry, PathsFollowArraysChangedFromOutside) {
  auto inv = AddInventory("Inventory");
  auto a = One(Item("A")), b = One(Item("B"));
  // Written straight to the array, past Add and Remove, so the path has to follow what the array
  // holds now.
  inv->inventory()->uniques = {a, b};
  EXPECT_EQ(MKT_Manager::GetItemPath(b), "inventory:Inventory@index:-2@B");
  // Dropping A moves B from second place to first, so its id goes from -2 to -1. A has lost its
  // only holder and must get a null path.
  inv->inventory()->uniques = {b};
  EXPECT_EQ(MKT_Manager::GetItemPath(b), "inventory:Inventory@index:-1@B");
  EXPECT_EQ(MKT_Manager::GetItemPath(a).rfind("null:", 0), 0u);
  auto set = AddEquipments("Body", {Slot("s0", MKT_SlotType::All), Slot("s1", MKT_SlotType::All)});
  set->GetSlot(1)->item = a;
  EXPECT_EQ(MKT_Manager::GetItemPath(a), "equipments:Body@slot:1@A");
  EXPECT_EQ(MKT_Manager::GetItemSlot(a.get()).get(), set->GetSlot(1).get());
  EXPECT_EQ(MKT_Manager::GetItemEquipments(a.get()).get(), set.get());
  EXPECT_EQ(MKT_Manager::GetSlotEquipments(set->GetSlot(0).get()).get(), set.get());
  // B in the inventory and A in slot 1 make two; the empty slot adds nothing.
  EXPECT_EQ(MKT_Manager::GetAllItems().size(), 2u);
}

// Replacing an array by another of the same size usually reuses its buffer; the lookups must
// still see the new contents, whichever way the array was replaced.
TEST_F(Registry, LookupsFollowAnArrayReplacedByOneOfTheSameSize) {
  auto inv = AddInventory("Inventory");
  MKT_Item* hat = Item("Hat");
  MKT_Item* apple = Item("Apple", true);
  auto a = One(Item("A")), h = One(hat);
  auto s1 = Stack(apple, 2), s2 = Stack(Item("Pear", true), 3);
  // Each case swaps A for Hat and the Apple stack for the Pear stack by another route. The sizes
  // stay at one, so comparing sizes alone cannot reveal the change.
  struct Case {
    const char* what;
    std::function<void(MKT_Inventory&)> replace;
  } cases[] = {
      {"assigned a list", [&](MKT_Inventory& c) { c.uniques = {h}; c.countables = {s2}; }},
      {"cleared and refilled",
       [&](MKT_Inventory& c) {
         // clear() keeps the capacity, so the refill lands in the same buffer with the same size
         // and only the pointer stored in it differs.
         c.uniques.clear();
         c.uniques.push_back(h);
         c.countables.clear();
         c.countables.push_back(s2);
       }},
      {"assigned another array", [&](MKT_Inventory& c) {
         std::vector<UniquePtr> u{h};
         std::vector<CountablePtr> k{s2};
         c.uniques = u;
         c.countables = k;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MKT_Inventory& box = *inv->inventory();
    box.uniques = {a};
    box.countables = {s1};
    // Asking before the replacement lets lookup data be built from the old contents, so anything
    // kept too long shows up as a wrong answer below.
    ASSERT_TRUE(inv->Exist(a.get()));
    ASSERT_EQ(MKT_Manager::GetItemPath(s1), "inventory:Inventory@index:1@Apple");
    c.replace(box);
    EXPECT_TRUE(inv->Exist(h.get()));
    EXPECT_FALSE(inv->Exist(a.get()));
    EXPECT_EQ(inv->Count(MKT_ItemType(hat)), 1);
    EXPECT_EQ(inv->GetItem(MKT_ItemType(hat)).get(), h.get());
    EXPECT_EQ(MKT_Manager::GetItemPath(h), "inventory:Inventory@index:-1@Hat");
    EXPECT_EQ(MKT_Manager::GetItemPath(s2), "inventory:Inventory@index:1@Pear");
    EXPECT_EQ(MKT_Manager::GetItemPath(a).rfind("null:", 0), 0u);
    EXPECT_EQ(MKT_Manager::GetItemPath(s1).rfind("null:", 0), 0u);
    EXPECT_EQ(MKT_Manager::GetItemInventory(h.get()).get(), inv.get());
  }
}

#ifdef MKT_WITH_LANG
TEST_F(Registry, TranslateGoesThroughTheLanguageSystem) {
  EXPECT_EQ(MKT_Manager::Translate("Coins"), "Coins");  // no language system: as it is
  MakeManager();
  DIL::Dil* dil = DIL::testing::DilOnTable("English,Turkish\r\nCoins,Alt\u0131n\r\n");
  // Hat has no row in the table. With this switched on, the last check proves that Translate
  // itself keeps quiet about a missing entry.
  dil->debugNotFounds = true;
  engine::Scene::Current()->RunPendingStarts();
  ASSERT_EQ(DIL::Dil::Instance(), dil);
  dil->SetLang(1);
  LogLines log;
  // The full text is not a key of the table: the known word inside it is replaced and the rest is
  // kept.
  EXPECT_EQ(MKT_Manager::Translate("Coins: 3"), "Alt\u0131n: 3");
  EXPECT_EQ(MKT_Manager::Translate("Hat"), "Hat");
  EXPECT_FALSE(log.Has("Language Data Not Found"));  // asked without complaint
}
#endif

#ifdef MKT_WITH_RENDER
TEST_F(Registry, TheDebugListShowsEveryDefinitionWhileDebugIsSet) {
  Coin();
  Item("Apple", true);
  Item("Hat");
  MKT_Manager* m = MakeManager();
  engine::ImmediateGui::Clear();
  m->Update();
  EXPECT_TRUE(engine::ImmediateGui::pending().empty());  // debug is off
  m->debug = true;
  m->Update();
  const auto& labels = engine::ImmediateGui::pending();
  ASSERT_EQ(labels.size(), MKT_Item::All().size() + 1);
  EXPECT_EQ(labels[0], (engine::GuiLabel{{5, 1, 100, 30}, "# items list"}));
  std::size_t k = 0;
  for (const auto& [name, d] : MKT_Item::All()) {
    // k is raised before use, which skips the heading at 0. The first definition is drawn at y 20,
    // the second at 35, the third at 50.
    const engine::GuiLabel& l = labels[++k];
    EXPECT_EQ(l.rect, (engine::Rect{5, 20 + 15.0f * static_cast<float>(k - 1), 100, 30})) << name;
    if (name == "TCoin") {
      EXPECT_EQ(l.text, "TCoin \u00a9 $");
    }
    if (name == "Apple") {
      EXPECT_EQ(l.text, "Apple \u00a9");
    }
    if (name == "Hat") {
      EXPECT_EQ(l.text, "Hat");
    }
  }
  engine::ImmediateGui::Clear();
}
#endif

TEST_F(Registry, ParsePathForms) {
  auto inv = AddInventory("Inventory");
  auto mkt = AddMarket("Market");
  auto set = AddEquipments("EquipA", {Slot("a", MKT_SlotType::All), Slot("b", MKT_SlotType::All), Slot("c", MKT_SlotType::All),
                                      Slot("d", MKT_SlotType::All), Slot("e", MKT_SlotType::All)});
  auto coin = Stack(Coin(), 3);
  inv->Add(coin);
  auto dress = One(Item("Dress"));
  mkt->Add(dress);
  auto ring = One(Item("Ring"));
  set->GetSlot(4)->item = ring;

  // A known container with a bad position still comes back, only without an item: 1.5 is not cut
  // to 1, and 99999999999 does not fit a 32-bit int. The prefix is case-sensitive, while the word
  // before the position and the type after it are not compared, so whatever:1@Ignored still finds
  // the coins.
  struct InvCase {
    const char* path;
    bool container;
    MKT_ItemInstance* item;
  } invCases[] = {
      {"inventory:Inventory@index:1@TCoin", true, coin.get()},
      {"inventory:Inventory@whatever:1@Ignored", true, coin.get()},
      {"inventory:Inventory@index:2@TCoin", true, nullptr},
      {"inventory:Inventory@index:x@TCoin", true, nullptr},
      {"inventory:Inventory@index:1.5@TCoin", true, nullptr},
      {"inventory:Inventory@index:99999999999@TCoin", true, nullptr},
      {"inventory:Inventory", true, nullptr},
      {"inventory:Market@index:-1@Dress", true, dress.get()},  // a market is an inventory too
      {"market:Market@index:-1@Dress", false, nullptr},
      {"Inventory:Inventory@index:1@TCoin", false, nullptr},
      {"inventory:Nope@index:1@TCoin", false, nullptr},
      {"inventory@index:1", false, nullptr},
      {"", false, nullptr},
      {"@@@::", false, nullptr},
      {"null:null@null:null@null", false, nullptr},
  };
  for (const auto& c : invCases) {
    std::shared_ptr<Inventory> i;
    InstancePtr item;
    MKT_Manager::ParsePath(c.path, i, item);
    EXPECT_EQ(i != nullptr, c.container) << c.path;
    EXPECT_EQ(item.get(), c.item) << c.path;
  }
  {
    std::shared_ptr<Market> m;
    InstancePtr item;
    MKT_Manager::ParsePath("market:Market@index:-1@Dress", m, item);
    EXPECT_EQ(m.get(), mkt.get());
    EXPECT_EQ(item.get(), dress.get());
    // m and item still hold the previous results, so this also shows that a failed parse clears
    // its outputs.
    MKT_Manager::ParsePath("inventory:Market@index:-1@Dress", m, item);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(item, nullptr);
  }
  // Stricter than the inventory form: without a valid slot the set is not returned either, and the
  // index is -1. Slot 0 exists but is empty, so it gives index 0, a slot and no item; slot 7 lies
  // beyond the five slots.
  struct EqCase {
    const char* path;
    int index;
    MKT_ItemInstance* item;
  } eqCases[] = {
      {"equipments:EquipA@slot:4@Ring", 4, ring.get()},
      {"equipments:EquipA@slot:0@Ring", 0, nullptr},
      {"equipments:EquipA@slot:7@ItemB", -1, nullptr},
      {"equipments:EquipA@slot:-1@ItemB", -1, nullptr},
      {"equipments:EquipA", -1, nullptr},
      {"equipments:Nope@slot:1@X", -1, nullptr},
      {"inventory:EquipA@slot:1@X", -1, nullptr},
  };
  for (const auto& c : eqCases) {
    std::shared_ptr<Equipments> e;
    SlotPtr s;
    InstancePtr item;
    EXPECT_EQ(MKT_Manager::ParsePath(c.path, e, s, item), c.index) << c.path;
    EXPECT_EQ(item.get(), c.item) << c.path;
    EXPECT_EQ(s != nullptr, c.index >= 0) << c.path;
    EXPECT_EQ(e != nullptr, c.index >= 0) << c.path;
  }
  // Every path the registry writes parses back to the same instance.
  for (const auto& item : MKT_Manager::GetAllItems()) {
    // Coins, dress and ring cover the three kinds of holder. One match is enough, because a path
    // carries the prefix of only one form.
    const std::string p = MKT_Manager::GetItemPath(item);
    std::shared_ptr<Inventory> i;
    std::shared_ptr<Market> m;
    std::shared_ptr<Equipments> e;
    SlotPtr s;
    InstancePtr a, b, c;
    MKT_Manager::ParsePath(p, i, a);
    MKT_Manager::ParsePath(p, m, b);
    MKT_Manager::ParsePath(p, e, s, c);
    EXPECT_TRUE(a.get() == item.get() || b.get() == item.get() || c.get() == item.get()) << p;
  }
}

// Authored records for the manager: one inventory and one market, the market marked to
// overwrite.
void Author(MarketFixture& f, MKT_Manager& m, bool overwriteMarket) {
  auto inv = std::make_shared<InventoryDefault>();
  inv->name = "Inventory";
  inv->_inventory = engine::Assets::Create<MKT_Inventory>("AuthoredInventory");
  inv->_inventory->countables = {std::make_shared<MKT_ItemCountable>(MarketFixture::Coin(), 500)};
  inv->inventoryController = engine::Assets::Create<MKT_StandartInventoryController>("AuthoredIC");
  auto mk = std::make_shared<Market>();
  mk->name = "Market";
  mk->overwrite = overwriteMarket;
  auto* def = engine::Assets::Create<MKT_Market>("AuthoredMarket");
  auto up = std::make_shared<MKT_ProductUnique>();
  // The dress is given only as a product; the market instance built from this asset is expected to
  // list it among its uniques as well.
  up->item = std::make_shared<MKT_ItemUnique>(MarketFixture::Item("Dress"));
  auto price = std::make_shared<MKT_Price>();
  price->currency = std::make_shared<MKT_ItemType>(MarketFixture::Coin());
  price->price = 100;
  up->prices = {price};
  def->uniqueProducts = {up};
  mk->market = def;
  auto* mc = engine::Assets::Create<MKT_StandartMarketController>("AuthoredMC");
  mk->marketController = mc;
  mk->inventoryController = mc;
  m.inventories = {inv};
  m.markets = {mk};
}

TEST_F(Registry, FirstRunSeedsSavesAndReloadsThenOverwritesMarkedRecords) {
  MKT_Manager* m = MakeManager([&](MKT_Manager& mm) { Author(*this, mm, /*overwriteMarket=*/true); });
  ASSERT_EQ(MKT_Manager::Instance(), m);
  EXPECT_TRUE(MKT_Manager::ready);
  EXPECT_TRUE(Db().market_manager_initialized);
  ASSERT_EQ(Db().MKT_inventories.size(), 1u);
  // The registry holds loaded copies, not the authored records.
  EXPECT_NE(Db().MKT_inventories[0].get(), m->inventories[0].get());
  EXPECT_TRUE(std::filesystem::exists(folder_ / "database.json"));
  // Count, inventory and currency are left out: one dress goes to Inventory for the first price,
  // so 500 - 100 = 400 coins remain.
  EXPECT_TRUE(m->Buy("Market Dress"));
  auto inv = MKT_Manager::GetInventory("Inventory");
  EXPECT_EQ(inv->Count(MKT_ItemType(Coin())), 400);
  // The authored records are untouched by play.
  EXPECT_EQ(m->inventories[0]->inventory()->countables[0]->count, 500);
  EXPECT_EQ(m->markets[0]->market->Instance()->uniques.size(), 1u);

  // Next start: the flag is saved; the marked market is rebuilt, the inventory kept.
  DB::Database::Save();
  // Dropping the loaded database and clearing ready makes Check go through a start again from the
  // saved file. Without the save just before, the purchase would be lost.
  DB::Database::instance.reset();
  MKT_Manager::ready = false;
  MKT_Manager::Check();
  // The inventory is not marked, so the 400 coins survive. The market is marked, so its dress is
  // back and the 100 coins it took are gone.
  EXPECT_EQ(MKT_Manager::GetInventory("Inventory")->Count(MKT_ItemType(Coin())), 400);
  EXPECT_EQ(MKT_Manager::GetMarket("Market")->stock()->uniques.size(), 1u);
  EXPECT_EQ(MKT_Manager::GetMarket("Market")->Count(MKT_ItemType(Coin())), 0);

  // A reset seeds again from the authored records (the overwrite pass does not rerun).
  DB::Database::Reset();
  EXPECT_TRUE(Db().market_manager_initialized);
  EXPECT_EQ(MKT_Manager::GetInventory("Inventory")->Count(MKT_ItemType(Coin())), 500);
}

TEST_F(Registry, OverwriteMatchesByIndexOnly) {
  MakeManager([&](MKT_Manager& mm) { Author(*this, mm, false); });
  auto extra = std::make_shared<InventoryDefault>();
  extra->name = "Extra";
  extra->overwrite = true;
  // Extra stands at index 1, while the database has a record only at index 0. The overwrite pass
  // appends nothing, so the flag has no effect and Extra cannot be looked up.
  MKT_Manager::Instance()->inventories.push_back(extra);  // longer than the saved array
  MKT_Manager::HardOverrideStatic();
  EXPECT_EQ(Db().MKT_inventories.size(), 1u);
  EXPECT_EQ(MKT_Manager::GetInventory("Extra"), nullptr);
}

TEST_F(Registry, RunnerOperationsExplainRefusals) {
  MakeManager([&](MKT_Manager& mm) { Author(*this, mm, false); });
  MKT_Manager* m = MKT_Manager::Instance();
  LogLines log;
  // The cases go wrong one word later each time, from a missing item to a currency without a
  // price. The log gathers lines over the whole loop, so the expected texts have to differ from
  // each other.
  struct Case {
    const char* args;
    const char* why;
  } cases[] = {
      {"Market", "expected"},
      {"Nowhere Dress", "no market named Nowhere"},
      {"Market Nothing", "no item named Nothing"},
      {"Market Dress x", "is not a number"},
      {"Market Dress 1 Nobody", "no inventory named Nobody"},
      {"Market Dress 1 Inventory Gems", "no price in Gems"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(m->Buy(c.args)) << c.args;
    EXPECT_TRUE(log.Has(c.why)) << c.args;
  }
  // Adding the line takes no money. The price of 100 is paid in BuyCart, which leaves the 400
  // coins listed below.
  EXPECT_TRUE(m->AddToCart("Market Dress"));
  EXPECT_EQ(m->cartLines()["Inventory"].size(), 1u);
  EXPECT_TRUE(m->BuyCart("Inventory"));
  EXPECT_EQ(m->contents()["inventory:Inventory"], (std::vector<std::string>{"TCoin x400", "Dress"}));
  EXPECT_FALSE(m->Sell("Market Dress"));  // no buy-back price
  EXPECT_FALSE(m->BuyCart("Nobody"));
}

}  // namespace
}  // namespace Loom::MKT::testing
