// BM_FireEvent: one three-argument bullet dispatched by a hub with 20 enabled listeners, in a
// scene of 100 and of 10,000 objects. The hub reaches listeners through the enabled-listener
// registry and its event object by path below itself, so the two sizes should cost the same
// (the larger within 1.3x). BM_FireEventSceneScan is the naive reference: the same dispatch
// plus the walk over the whole scene that finding listeners by search would cost.
#include <benchmark/benchmark.h>

#include "db/database.h"
#include "db/register_types.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/render/register_types.h"
#include "events/explosive.h"
#include "events/game_event_listener.h"
#include "events/game_manager.h"
#include "events/register_types.h"

namespace {

using namespace Loom::GMES;

class CountingListener : public GameEventListener {
  DRESSUP_COMPONENT(CountingListener, GameEventListener)

 public:
  std::size_t heard = 0;
  ListenerState OnFire(const std::string& name) override {
    heard += name.size();
    return ListenerState::PASS;
  }
};

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Log::SetCaptureStacks(false);
  engine::DataFolder::UseTemporary();
  engine::RegisterRenderTypes();
  Loom::DB::RegisterDbTypes();
  RegisterEventsTypes();
  engine::Register<CountingListener>("bench.CountingListener");
}

struct World {
  explicit World(int objects) {
    Setup();
    engine::GameObject* o = engine::GameObject::Create("Hub");
    o->SetActive(false);
    hub = o->AddComponent<GameManager>();
    hub->consoleEnabled = false;
    hub->debug = false;  // log lines would dominate the figure
    o->SetActive(true);
    engine::GameObject* shop = engine::GameObject::Create("Open", engine::GameObject::Create("Shop", o));
    shop->AddComponent<ExplosiveFireBoundEvent>();
    // Filler: a few deep trees of plain objects, listeners spread among them.
    int made = 3;
    engine::GameObject* parent = nullptr;
    for (int i = 0; made < objects; ++i, ++made) {
      if (i % 100 == 0) parent = engine::GameObject::Create("Group" + std::to_string(i));
      else {
        engine::GameObject* child = engine::GameObject::Create("Item" + std::to_string(i), parent);
        if (i % (objects / 20) == 1 && listeners < 20) {
          child->AddComponent<CountingListener>();
          ++listeners;
        }
      }
    }
    while (listeners < 20) {
      engine::GameObject::Create("L")->AddComponent<CountingListener>();
      ++listeners;
    }
  }
  engine::Scene scene{"bench"};
  engine::ScopedScene use{scene};
  GameManager* hub = nullptr;
  int listeners = 0;
};

const std::string kBullet = "Shop/Open 3 red 'big hat'";

void BM_FireEvent(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  for (auto _ : state) w.hub->FireEvent(kBullet);
  state.counters["listeners"] = w.listeners;
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FireEvent)->Arg(100)->Arg(10000);

void BM_FireEventSceneScan(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    w.hub->FireEvent(kBullet);
    benchmark::DoNotOptimize(w.scene.FindObjectsOfType<GameEventListener>());
  }
}
BENCHMARK(BM_FireEventSceneScan)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
