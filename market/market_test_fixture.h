// Test fixture for the market model: a fresh data folder and database, the bullets fired
// during a test, and small builders for items, inventories, markets and equipment sets.
// Definitions live for the whole test binary (MKT_Item::All is process-wide), so builders
// reuse a definition of the same name and flags.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/file_database_source.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "market/bullets.h"
#include "market/equipment_controller.h"
#include "market/equipments.h"
#include "market/inventory.h"
#include "market/inventory_controller.h"
#include "market/manager.h"
#include "market/market.h"
#include "market/market_controller.h"

namespace Loom::MKT::testing {

// Collects the text of log messages for as long as it lives. The subscription captures `this`, so
// the object must stay where it was constructed and must not be copied or moved.
class LogLines {
 public:
  LogLines() {
    id_ = engine::Log::SubscribeThreaded([this](const engine::LogMessage& m) { lines.push_back(m.text); });
  }
  ~LogLines() { engine::Log::Unsubscribe(id_); }
  bool Has(const std::string& s) const {
    for (const auto& l : lines)
      if (l.find(s) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  engine::Log::SubscriptionId id_ = 0;
};

// Derived fixtures that override SetUp must call this one before using the builders, which
// register their records in the database that it resets.
class MarketFixture : public ::testing::Test {
 public:
  void SetUp() override {
    // The process id keeps parallel test processes apart and the counter separates tests within
    // one process: the first folder of process 4711 ends in 4711_0, the next in 4711_1.
    static std::atomic<int> counter{0};
    folder_ = std::filesystem::temp_directory_path() /
              ("market_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Process ids are reused, so a folder left by an earlier run could have the same name.
    std::filesystem::remove_all(folder_);
    engine::DataFolder::Set(folder_);
    // An empty asset root: only what a test creates or points at is loaded.
    std::filesystem::create_directories(folder_ / "assets");
    engine::Assets::SetRoot(folder_ / "assets");
    ResetDatabase();
    // Installed last, so nothing fired during the steps above is recorded. The tap captures `this`
    // and therefore has to be removed before the fixture is destroyed.
    SetBulletTap([this](const std::string& b) { bullets.push_back(b); });
  }
  void TearDown() override {
    SetBulletTap({});
    if (scene_) {
      // The current scene is set through a raw pointer, so it is cleared before the scene it
      // points to is destroyed.
      engine::Scene::SetCurrent(nullptr);
      scene_.reset();
    }
    ResetDatabase();
    // With an error code, a folder that cannot be deleted does not throw and so does not fail the
    // test.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // The database instance, its sources and events, and the manager's flag are all static, so
  // without this reset they would carry over from one test to the next. It runs at both ends of a
  // test.
  static void ResetDatabase() {
    DB::Database::instance.reset();
    DB::Database::sources() = {std::make_shared<DB::FileDatabaseSource>("/database.json")};
    DB::Database::onLoad.Clear();
    DB::Database::onSave.Clear();
    DB::Database::beforeReset.Clear();
    DB::Database::onReset.Clear();
    MKT_Manager::ready = false;
  }

  static DB::Database& Db() { return *DB::Database::Instance(); }

  // A definition; flags are set on first creation of the name.
  static MKT_Item* Item(const std::string& name, bool countable = false, bool currency = false) {
    // For a known name the flags passed are ignored: after Item("Apple", true), a plain
    // Item("Apple") still returns the countable definition. A name must therefore keep the same
    // flags across all tests in the binary.
    if (MKT_Item* d = MKT_Item::Find(name)) return d;
    auto* d = engine::Assets::Create<MKT_Item>(name);
    d->isCountable = countable;
    d->isVirtualOrCurrency = currency;
    return d;
  }
  // Being marked as currency matters to counts: a spent coin stack stays in the inventory at zero,
  // whereas an emptied stack of ordinary items is removed.
  static MKT_Item* Coin() { return Item("TCoin", true, true); }
  static MKT_Item* Gem() { return Item("TGem", true, true); }

  static CountablePtr Stack(MKT_Item* d, float n) { return std::make_shared<MKT_ItemCountable>(d, n); }
  static UniquePtr One(MKT_Item* d) { return std::make_shared<MKT_ItemUnique>(d); }

  template <class T>
  static T* Asset(const std::string& name = "") {
    return engine::Assets::Create<T>(name);
  }

  // An inventory record registered in the database.
  std::shared_ptr<InventoryDefault> AddInventory(const std::string& name, MKT_InventoryController* c = nullptr) {
    auto r = std::make_shared<InventoryDefault>();
    r->name = name;
    r->_inventory = Asset<MKT_Inventory>(name);
    r->inventoryController = c ? c : StandardInventoryController();
    Db().MKT_inventories.push_back(r);
    return r;
  }
  MKT_StandartInventoryController* StandardInventoryController() {
    // Made on first use and then shared by the inventories of one test that name no controller of
    // their own, so changing it affects all of those.
    if (!inventoryController_) inventoryController_ = Asset<MKT_StandartInventoryController>("std");
    return inventoryController_;
  }

  // A market record with an empty definition and a standard controller.
  std::shared_ptr<Market> AddMarket(const std::string& name, bool isStatic = false) {
    auto r = std::make_shared<Market>();
    r->name = name;
    r->market = Asset<MKT_Market>(name);
    auto* c = Asset<MKT_StandartMarketController>(name + ".controller");
    c->isStaticMarket = isStatic;
    r->marketController = c;
    // The same controller fills both roles, so transfers that go through the inventory role follow
    // isStaticMarket too.
    r->inventoryController = c;
    Db().MKT_markets.push_back(r);
    return r;
  }
  // Lists the item and also puts it in stock; both are needed, as a listed unique that the market
  // does not hold cannot be bought.
  static std::shared_ptr<MKT_ProductUnique> SellUnique(Market& m, const UniquePtr& item,
                                                       std::vector<std::pair<MKT_Item*, float>> prices) {
    auto p = std::make_shared<MKT_ProductUnique>();
    p->item = item;
    // The market buys back at half price: an entry of 10 gives a priceForGet of 5.
    for (auto [cur, v] : prices) p->prices.push_back(Price(cur, v, v / 2));
    m.stock()->products.push_back(p);
    m.stock()->AppendUnique(item);
    return p;
  }
  // Only lists the type. The goods have to be added to the market separately, or there is nothing
  // to buy.
  static std::shared_ptr<MKT_ProductNormal> SellNormal(Market& m, MKT_Item* d, std::vector<PricePtr> prices) {
    auto p = std::make_shared<MKT_ProductNormal>();
    p->item = std::make_shared<MKT_ItemType>(d);
    p->prices = std::move(prices);
    m.stock()->products.push_back(p);
    return p;
  }
  // A negative `price` blocks buying in this currency and a negative `forGet` blocks selling;
  // either can be set without affecting the other. Zero is allowed and means free.
  static PricePtr Price(MKT_Item* cur, float price, float forGet) {
    auto p = std::make_shared<MKT_Price>();
    p->currency = std::make_shared<MKT_ItemType>(cur);
    p->price = price;
    p->priceForGet = forGet;
    return p;
  }

  std::shared_ptr<Equipments> AddEquipments(const std::string& name, std::vector<SlotPtr> slots) {
    auto r = std::make_shared<Equipments>();
    r->name = name;
    r->equipments = Asset<MKT_Equipments>(name);
    r->equipments->slots = std::move(slots);
    r->equipmentController = Asset<MKT_StandartEquipmentController>(name + ".controller");
    Db().MKT_equipments.push_back(r);
    return r;
  }
  static SlotPtr Slot(const std::string& name, MKT_SlotType type, float min = 1, float max = 1) {
    auto s = std::make_shared<MKT_Slot>();
    s->name = name;
    s->type = type;
    s->minCount = min;
    s->maxCount = max;
    return s;
  }

  // A scene holding a manager whose authored arrays `configure` fills before it wakes.
  MKT_Manager* MakeManager(const std::function<void(MKT_Manager&)>& configure = {}) {
    // Created by the first call and reused by later ones, so several managers in a test share one
    // scene; TearDown destroys it.
    if (!scene_) {
      scene_ = std::make_unique<engine::Scene>("market-test");
      engine::Scene::SetCurrent(scene_.get());
    }
    engine::GameObject* o = engine::GameObject::Create("Market");
    // Kept inactive while the component is added and filled, because activation at the end is what
    // wakes the manager and it must find its arrays ready.
    o->SetActive(false);
    auto* m = o->AddComponent<MKT_Manager>();
    // Cleared before `configure` runs, so a test can still name a registry of its own there.
    m->registryAsset.clear();
    if (configure) configure(*m);
    o->SetActive(true);
    return m;
  }

  // Filled by the tap from SetUp onwards, including bullets fired while a test prepares its stock;
  // clear it just before the action to be checked.
  std::vector<std::string> bullets;
  std::filesystem::path folder_;

 private:
  MKT_StandartInventoryController* inventoryController_ = nullptr;
  std::unique_ptr<engine::Scene> scene_;
};

}  // namespace Loom::MKT::testing
