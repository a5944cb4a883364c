// BM_BuyCart/N: a cart of 100 unique products bought from a market whose stock holds N
// instances (each its own definition, as clothes are). Every purchase fires about a dozen
// bullets with item paths, so this measures how path lookups and counts scale with the
// registry: /10000 should stay within a small factor of /1000.
// BM_SaveLoadRegistry: the saved form of 10,000 held instances and 1,000 cart lines, written
// and read back.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "db/database.h"
#include "db/database_serializer.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/register_types.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "market/bullets.h"
#include "market/inventory_controller.h"
#include "market/manager.h"
#include "market/market.h"
#include "market/market_controller.h"
#include "market/register_types.h"
#ifdef BENCH_WITH_EVENT_HUB
#include "events/game_manager.h"
#include "events/register_types.h"
#endif

namespace {

using namespace Loom::MKT;

MKT_Item* Def(const std::string& name, bool countable = false, bool currency = false) {
  if (MKT_Item* d = MKT_Item::Find(name)) return d;
  auto* d = engine::Assets::Create<MKT_Item>(name);
  d->isCountable = countable;
  d->isVirtualOrCurrency = currency;
  return d;
}

struct World {
  std::shared_ptr<InventoryDefault> player;
  std::shared_ptr<Market> shop;
  std::vector<UniquePtr> stock;
  std::vector<UniquePtr> cartItems;
};

// A database whose market holds `n` unique products priced 1 Coin each.
World Build(int n) {
  World w;
  Loom::DB::Database::instance = std::make_shared<Loom::DB::Database>();
  auto& db = *Loom::DB::Database::Instance();
  db.market_manager_initialized = true;
  MKT_Item* coin = Def("Coin", true, true);
  w.player = std::make_shared<InventoryDefault>();
  w.player->name = "Inventory";
  w.player->_inventory = engine::Assets::Create<MKT_Inventory>("bench-player-" + std::to_string(n));
  auto* ic = engine::Assets::Create<MKT_StandartInventoryController>("bench-ic");
  w.player->inventoryController = ic;
  w.player->_inventory->AppendCountable(std::make_shared<MKT_ItemCountable>(coin, 1e9f));
  w.shop = std::make_shared<Market>();
  w.shop->name = "Market";
  w.shop->market = engine::Assets::Create<MKT_Market>("bench-market-" + std::to_string(n));
  auto* mc = engine::Assets::Create<MKT_StandartMarketController>("bench-mc");
  w.shop->marketController = mc;
  w.shop->inventoryController = mc;
  MKT_MarketInstance* s = w.shop->stock();
  for (int i = 0; i < n; ++i) {
    auto item = std::make_shared<MKT_ItemUnique>(Def("BItem" + std::to_string(i)));
    auto p = std::make_shared<MKT_ProductUnique>();
    p->item = item;
    auto price = std::make_shared<MKT_Price>();
    price->currency = std::make_shared<MKT_ItemType>(coin);
    price->price = 1;
    p->prices = {price};
    s->products.push_back(p);
    s->AppendUnique(item);
    w.stock.push_back(item);
  }
  for (int k = 0; k < 100; ++k) w.cartItems.push_back(w.stock[static_cast<std::size_t>(k) * n / 100]);
  db.MKT_inventories = {w.player};
  db.MKT_markets = {w.shop};
  return w;
}

void FillCart(World& w) {
  auto coins = w.player->GetItem(MKT_ItemType(Def("Coin")));
  for (const auto& item : w.cartItems) w.shop->AddToCart(ItemRequest(item, 1), *w.player, ItemRequest(coins, 1));
}

// Puts the bought items back, outside the timed part, and lets the indexes catch up there too.
void Restore(World& w) {
  w.shop->stock()->uniques = w.stock;
  w.player->_inventory->uniques.clear();
  w.shop->stock()->countables.clear();
  w.shop->stock()->EnsureIndexed();
  w.player->_inventory->EnsureIndexed();
  FillCart(w);
}

void BM_BuyCart(benchmark::State& state) {
  World w = Build(static_cast<int>(state.range(0)));
  std::size_t fired = 0;
  SetBulletTap([&](const std::string&) { ++fired; });
  FillCart(w);
  for (auto _ : state) {
    bool ok = Market::BuyCart(*w.player);
    if (!ok) state.SkipWithError("BuyCart failed");
    state.PauseTiming();
    Restore(w);
    state.ResumeTiming();
  }
  SetBulletTap({});
  state.counters["bullets/cart"] = static_cast<double>(fired) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuyCart)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SaveLoadRegistry(benchmark::State& state) {
  World w = Build(10000);
  auto coins = w.player->GetItem(MKT_ItemType(Def("Coin")));
  for (int k = 0; k < 1000; ++k)
    w.shop->AddToCart(ItemRequest(w.stock[static_cast<std::size_t>(k) * 10], 1), *w.player, ItemRequest(coins, 1));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = Loom::DB::DatabaseSerializer::Serialize<Loom::DB::Database>(*Loom::DB::Database::Instance());
    auto loaded = Loom::DB::DatabaseSerializer::Deserialize<Loom::DB::Database>(text);
    bytes = text.size();
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["saved_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveLoadRegistry)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetCaptureStacks(false);
  engine::RegisterEngineTypes();
  RegisterMarketTypes();
  engine::DataFolder::UseTemporary();
  Loom::DB::Database::sources().clear();
  engine::Scene scene("bench");
  engine::Scene::SetCurrent(&scene);
#ifdef BENCH_WITH_EVENT_HUB
  // Bullets go through a real hub, as in the game.
  Loom::GMES::RegisterEventsTypes();
  auto* o = engine::GameObject::Create("Hub");
  o->SetActive(false);
  o->AddComponent<Loom::GMES::GameManager>()->consoleEnabled = false;
  o->SetActive(true);
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  engine::Scene::SetCurrent(nullptr);
  return 0;
}
