/*
 * Checks that market state survives being written and read, both as text in memory and through the
 * database file. Most tests start from a manager seeded from the test registry, change or
 * serialize the database, then replace or reset the global instance and look everything up again
 * through MKT_Manager. Pointers fetched before that swap belong to the old database, so they serve
 * only for comparison. Other cases feed in broken references, unknown item names and an older
 * value format, and the last one loads the real starter assets in a child process.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "db/database_serializer.h"
#include "market/market_test_fixture.h"

namespace Loom::MKT::testing {
namespace {

class SaveLoad : public MarketFixture {
 protected:
  void SetUp() override {
    MarketFixture::SetUp();
    // Must come before MakeManager, which names a registry asset to be found under this root.
    engine::Assets::SetRoot(MARKET_TESTDATA_DIR);
    manager = MakeManager([](MKT_Manager& m) { m.registryAsset = "MarketRegistry"; });
  }
  void TearDown() override {
    // Puts the normal asset root back, since it is global and would otherwise carry over to later
    // tests.
    engine::Assets::SetRoot(DRESSUP_SOURCE_DIR "/assets");
    MarketFixture::TearDown();
  }
  MKT_Manager* manager = nullptr;
};

TEST_F(SaveLoad, TheRegistryComesFromDataAssets) {
  ASSERT_TRUE(MKT_Manager::ready);
  auto inv = MKT_Manager::GetInventory("Inventory");
  auto shop = MKT_Manager::GetMarket("Market");
  ASSERT_TRUE(inv && shop);
  ASSERT_TRUE(MKT_Manager::GetEquipments("Outfit"));
  EXPECT_EQ(inv->Count(MKT_ItemType(MKT_Item::Find("Coin"))), 500);
  EXPECT_EQ(inv->Count(MKT_ItemType(MKT_Item::Find("Gem"))), 20);
  EXPECT_EQ(shop->products().size(), 3u);
  EXPECT_EQ(shop->stock()->uniques.size(), 3u);
  ASSERT_TRUE(MKT_Item::Find("Coin")->GetProperty("icon"));
  EXPECT_EQ(MKT_Item::Find("Coin")->GetProperty("icon")->value.stringValue(), "coin-icon");
  EXPECT_TRUE(manager->Buy("Market Top1"));
  EXPECT_TRUE(manager->Buy("Market Skirt1"));
  // The two purchases cost 120 coins and 5 gems together: 500 - 120 = 380 and 20 - 5 = 15.
  EXPECT_EQ(manager->contents()["inventory:Inventory"], (std::vector<std::string>{"Coin x380", "Gem x15", "Top1", "Skirt1"}));
  EXPECT_FALSE(manager->AddToCart("Market Voucher"));
  // Equip what was bought, by path, as a screen would.
  std::shared_ptr<Inventory> from;
  InstancePtr top;
  // Index -1 is the first unique item, here the top that was bought first. Both from and top are
  // filled in by the call.
  MKT_Manager::ParsePath("inventory:Inventory@index:-1@Top1", from, top);
  ASSERT_TRUE(top);
  auto outfit = MKT_Manager::GetEquipments("Outfit");
  EXPECT_TRUE(outfit->Equip(outfit->GetItemRequestFor(0, top), 0, *from));
  // The path is worked out from the current holder, so it names the slot once the top has left the
  // inventory.
  EXPECT_EQ(MKT_Manager::GetItemPath(top), "equipments:Outfit@slot:0@Top1");
}

// Carts, stock and products point at the same instances. If loading made copies, a cart line would
// name an item the shop does not hold, so the checks compare addresses rather than names.
TEST_F(SaveLoad, SharedInstancesStayOneObjectThroughSaveAndLoad) {
  auto inv = MKT_Manager::GetInventory("Inventory");
  ASSERT_TRUE(manager->AddToCart("Market Top1"));
  ASSERT_TRUE(manager->AddToCart("Market Skirt1"));
  Db().inventoryPositions["Inventory"] = {1, 2};
  const std::string text = DB::DatabaseSerializer::Serialize<DB::Database>(Db());
  // A reference in the text shows that a shared object is written once and pointed to elsewhere.
  EXPECT_NE(text.find("\"$ref\""), std::string::npos);

  // A fresh database from the text alone, as the next start would read it.
  std::shared_ptr<DB::Database> loaded = DB::DatabaseSerializer::Deserialize<DB::Database>(text);
  ASSERT_TRUE(loaded);
  DB::Database::instance = loaded;
  auto shop = MKT_Manager::GetMarket("Market");
  auto buyer = MKT_Manager::GetInventory("Inventory");
  ASSERT_TRUE(shop && buyer);
  auto& cart = Market::GetCart(*buyer);
  ASSERT_EQ(cart.size(), 2u);
  auto product = std::dynamic_pointer_cast<MKT_ProductUnique>(shop->products()[0]);
  ASSERT_TRUE(product);
  // cart line product == stock item == unique product's item
  EXPECT_EQ(cart[0]->product.item.get(), product->item.get());
  EXPECT_TRUE(shop->Exist(product->item.get()));
  EXPECT_EQ(shop->stock()->uniques[0].get(), product->item.get());
  // cart line currency == the buyer's own stack
  EXPECT_EQ(cart[0]->currency.item.get(), buyer->GetItem(MKT_ItemType(MKT_Item::Find("Coin"))).get());
  EXPECT_EQ(product->item->TypeName(), "Top1");
  EXPECT_EQ(Db().inventoryPositions["Inventory"], (std::vector<int>{1, 2}));
  EXPECT_TRUE(Db().market_manager_initialized);

  // Buying proves the restored links work: the item moves to the buyer and the payment leaves the
  // buyer's real stacks, leaving 380 coins and 15 gems.
  ASSERT_TRUE(Market::BuyCart(*buyer));
  EXPECT_TRUE(buyer->Exist(product->item.get()));
  EXPECT_EQ(buyer->Count(MKT_ItemType(MKT_Item::Find("Coin"))), 380);
  EXPECT_EQ(buyer->Count(MKT_ItemType(MKT_Item::Find("Gem"))), 15);
  EXPECT_EQ(MKT_Manager::GetItemPath(product->item), "inventory:Inventory@index:-1@Top1");
}

TEST_F(SaveLoad, TheFileRoundTripKeepsTheCart) {
  ASSERT_TRUE(manager->AddToCart("Market Top1"));
  DB::Database::Save();
  // With no instance in memory, the next lookup has to read the file just saved.
  DB::Database::instance.reset();
  auto buyer = MKT_Manager::GetInventory("Inventory");
  ASSERT_TRUE(buyer);
  ASSERT_EQ(Market::GetCart(*buyer).size(), 1u);
  EXPECT_TRUE(MKT_Manager::GetMarket("Market")->Exist(Market::GetCart(*buyer)[0]->product.item.get()));
  EXPECT_TRUE(Market::BuyCart(*buyer));
}

TEST_F(SaveLoad, ADanglingRefIsReportedAsBrokenDataAndTheGameStartsFresh) {
  DB::Database::Save();
  const auto file = folder_ / "database.json";
  std::string text;
  {
    std::ifstream in(file);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Point a cart line's product at an id that is never defined.
  ASSERT_TRUE(manager->AddToCart("Market Top1"));
  text = DB::DatabaseSerializer::Serialize<DB::Database>(Db());
  // The search for a reference starts at the carts, so the one damaged belongs to them and not to
  // an earlier part of the save.
  auto at = text.find("\"carts\"");
  ASSERT_NE(at, std::string::npos);
  auto ref = text.find("\"$ref\":", at);
  ASSERT_NE(ref, std::string::npos);
  // Keeps the text well-formed JSON: the old id becomes the value of an extra member x. For
  // example "$ref":"7" turns into "$ref":"nowhere","x":"7", so only the reference is wrong.
  text.replace(ref, std::string("\"$ref\":").size(), "\"$ref\":\"nowhere\",\"x\":");
  {
    std::ofstream out(file, std::ios::trunc);
    out << text;
  }
  // Without a backup to fall back on, the load gives up on the text and starts fresh.
  std::filesystem::remove(folder_ / "database.json.old");
  DB::Database::instance.reset();
  // Has to exist before Instance() triggers the load, or the message would be missed.
  LogLines log;
  DB::Database* db = DB::Database::Instance();
  EXPECT_TRUE(log.Has("Data Broken"));
  // False and empty show a new database, not one partly filled from the damaged text.
  EXPECT_FALSE(db->market_manager_initialized);
  EXPECT_TRUE(db->carts.empty());
}

TEST_F(SaveLoad, UnknownItemNamesLoadWithoutADefinition) {
  std::string text = DB::DatabaseSerializer::Serialize<DB::Database>(Db());
  // Must match the serializer's compact output exactly, with no spaces.
  const std::string from = "{\"name\":\"Top1\"}";
  // Searching again from the same position still ends, because the replacement does not contain
  // the searched text.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at))
    text.replace(at, from.size(), "{\"name\":\"Retired\"}");
  auto loaded = DB::DatabaseSerializer::Deserialize<DB::Database>(text);
  DB::Database::instance = loaded;
  auto shop = MKT_Manager::GetMarket("Market");
  ASSERT_TRUE(shop);
  auto item = shop->stock()->uniques[0];
  // The item itself survives, but its name finds no definition and reads as empty. That is also
  // why its path ends in a bare "@" and why buying it by the name Retired fails.
  EXPECT_EQ(item->TypeName(), "");
  EXPECT_EQ(item->GetProperty("category"), nullptr);
  EXPECT_TRUE(MKT_Manager::GetItemPath(item).ends_with("@"));
  EXPECT_FALSE(manager->Buy("Market Retired"));
}

TEST_F(SaveLoad, OwnPropertyValuesOfAUniqueItemSurviveASave) {
  auto shop = MKT_Manager::GetMarket("Market");
  ASSERT_TRUE(shop);
  auto item = shop->stock()->uniques[0];
  auto u = AsUnique(item);
  ASSERT_TRUE(u);
  // One value of each of four kinds. The colour parts are exact in binary, so they can be compared
  // with plain equality after the round trip.
  u->SetValue("color", engine::Color{1, 0, 0.5f, 1});
  u->SetValue("name", "Red top");
  u->SetValue("size", 2.5f);
  u->SetValue("sale", true);
  auto loaded = DB::DatabaseSerializer::Deserialize<DB::Database>(DB::DatabaseSerializer::Serialize<DB::Database>(Db()));
  DB::Database::instance = loaded;
  auto back = AsUnique(MKT_Manager::GetMarket("Market")->stock()->uniques[0]);
  ASSERT_TRUE(back);
  // A different address proves the values below come from the saved text and not from the object
  // still held by u.
  ASSERT_NE(back.get(), u.get());
  EXPECT_EQ(back->GetValue("color")->colorValue(), (engine::Color{1, 0, 0.5f, 1}));
  EXPECT_EQ(back->GetValue("color")->type, MKT_PropertyKind::COLOR);
  EXPECT_EQ(back->GetValue("name")->stringValue(), "Red top");
  EXPECT_FLOAT_EQ(back->GetValue("size")->floatValue(), 2.5f);
  EXPECT_TRUE(back->GetValue("sale")->boolValue());
}

// Saves written before a property's value became a variables reference carry all five typed
// members beside "type", in that order; they still load, and "type" says which one counts.
TEST_F(SaveLoad, OwnValuesInTheOlderSavedFormStillLoad) {
  // The shared tail of the first three cases, including the closing brace. The colour case spells
  // out its own because its colour is not the default.
  const std::string rest =
      R"("colorValue":{"r":0.0,"g":0.0,"b":0.0,"a":1.0},"vector3Value":{"x":0.0,"y":0.0,"z":0.0},"hasBoolean":false})";
  struct Case {
    std::string value;
    MKT_PropertyKind kind;
  };
  // Members that do not belong to the stated type hold fillers such as -1.0 or an empty string, so
  // reading the wrong one fails the comparison.
  const Case cases[] = {
      {R"({"type":"FLOAT","stringValue":"","floatValue":2.5,"boolValue":false,)" + rest, MKT_PropertyKind::FLOAT},
      {R"({"type":"STRING","stringValue":"Red top","floatValue":-1.0,"boolValue":false,)" + rest, MKT_PropertyKind::STRING},
      {R"({"type":"BOOLEAN","stringValue":"","floatValue":-1.0,"boolValue":true,)" + rest, MKT_PropertyKind::BOOLEAN},
      {R"({"type":"COLOR","stringValue":"","floatValue":-1.0,"boolValue":false,"colorValue":{"r":1.0,"g":0.0,"b":0.5,"a":1.0},"vector3Value":{"x":0.0,"y":0.0,"z":0.0},"hasBoolean":false})",
       MKT_PropertyKind::COLOR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto read = DB::DatabaseSerializer::Deserialize<MKT_Property>(R"({"key":"k","value":)" + c.value + "}");
    ASSERT_TRUE(read);
    const MKT_Property& p = *read;
    EXPECT_EQ(p.value.type, c.kind);
    switch (c.kind) {
      case MKT_PropertyKind::FLOAT: EXPECT_FLOAT_EQ(p.value.floatValue(), 2.5f); break;
      case MKT_PropertyKind::STRING: EXPECT_EQ(p.value.stringValue(), "Red top"); break;
      case MKT_PropertyKind::BOOLEAN: EXPECT_TRUE(p.value.boolValue()); break;
      case MKT_PropertyKind::COLOR: EXPECT_EQ(p.value.colorValue(), (engine::Color{1, 0, 0.5f, 1})); break;
      default: break;
    }
    // Written again, it takes the current form and reads back the same.
    const std::string again = DB::DatabaseSerializer::Serialize(p);
    // The old member name must be gone even for the STRING case, which shows the value was
    // rewritten and not passed through.
    EXPECT_EQ(again.find("\"stringValue\""), std::string::npos) << again;
    EXPECT_EQ(DB::DatabaseSerializer::Deserialize<MKT_Property>(again)->value.type, c.kind);
  }
}

// Runs in a child process because it clears the assets and replaces the global database, which
// must not affect other tests. The object is inactive while the manager is added, so the registry
// name is set before activation. The child exits with 0 only if the inventory and market exist
// with 500 coins and 20 gems, and with 3 otherwise; _Exit skips the usual clean-up.
TEST(StarterSet, LoadsAndSeedsTheRealRegistry) {
  EXPECT_EXIT(
      {
        engine::Assets::Clear();
        engine::Assets::SetRoot(DRESSUP_SOURCE_DIR "/assets");
        MarketFixture::ResetDatabase();
        engine::Scene scene("starter");
        engine::ScopedScene use(scene);
        auto* o = engine::GameObject::Create("Market");
        o->SetActive(false);
        o->AddComponent<MKT_Manager>()->registryAsset = "StarterRegistry";
        o->SetActive(true);
        auto inv = MKT_Manager::GetInventory("Inventory");
        bool ok = inv && MKT_Manager::GetMarket("Market") &&
                  inv->Count(MKT_ItemType(MKT_Item::Find("Coin"))) == 500 &&
                  inv->Count(MKT_ItemType(MKT_Item::Find("Gem"))) == 20;
        std::_Exit(ok ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Loom::MKT::testing
