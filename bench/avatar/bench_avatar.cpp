// BM_ChangeAndReflesh: GirlViewer.Change on the dress-up scene (46 parts, every look, every
// colourable piece), alternating two tops so each call changes the outfit and refreshes the
// whole avatar. Compared with BM_RefleshOnly (the refresh alone) in the same run.
// BM_HistoryMemory: bytes held by 10,000 history steps, counted through operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/runner.h"
#include "avatar/girl_viewer.h"
#include "engine/assets/assets.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/time/time.h"

namespace {
std::atomic<std::int64_t> liveBytes{0};
}

void* operator new(std::size_t n) {
  void* p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = n;
  liveBytes += static_cast<std::int64_t>(n);
  return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  char* base = static_cast<char*>(p) - 16;
  liveBytes -= static_cast<std::int64_t>(*reinterpret_cast<std::size_t*>(base));
  // GCC sees free() inside operator delete and takes it for a mismatch; the block came from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
  std::free(base);
#pragma GCC diagnostic pop
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

struct DressupScene {
  engine::Scene scene{"bench"};
  engine::ScopedScene current{scene};
  Loom::Avatar::GirlViewer* viewer = nullptr;
  DressupScene() {
    static bool once = [] {
      engine::Log::SetCaptureStacks(false);
      dressup::RegisterAllTypes();
      engine::DataFolder::UseTemporary();
      engine::Assets::SetRoot(DRESSUP_SOURCE_DIR "/assets");
      return true;
    }();
    (void)once;
    engine::SceneLoader::Load(scene, "dressup");
    scene.Tick(1.0 / 60);
    viewer = Loom::Avatar::GirlViewer::Instance();
  }
};

// Log lines are part of Change; keep them out of the terminal.
struct QuietLog {
  QuietLog() { engine::Log::SetCaptureStacks(false); }
};

void BM_ChangeAndReflesh(benchmark::State& state) {
  DressupScene s;
  QuietLog q;
  bool flip = false;
  for (auto _ : state) {
    s.viewer->Change("Top", flip ? "TopTee" : "TopBlouse");
    flip = !flip;
  }
  state.counters["history"] = static_cast<double>(s.viewer->history.size());
}
BENCHMARK(BM_ChangeAndReflesh)->Unit(benchmark::kMicrosecond);

void BM_RefleshOnly(benchmark::State& state) {
  DressupScene s;
  for (auto _ : state) s.viewer->Reflesh();
}
BENCHMARK(BM_RefleshOnly)->Unit(benchmark::kMicrosecond);

void BM_HistoryMemory(benchmark::State& state) {
  DressupScene s;
  for (auto _ : state) {
    s.viewer->ClearHistory();
    const std::int64_t before = liveBytes.load();
    for (int i = 0; i < 10000; ++i) {
      engine::Time::Advance(0.2);  // each change its own step
      s.viewer->Change("Top", i % 2 ? "TopTee" : "TopBlouse");
    }
    state.counters["steps"] = static_cast<double>(s.viewer->history.size());
    state.counters["MB"] = static_cast<double>(liveBytes.load() - before) / 1e6;
  }
}
BENCHMARK(BM_HistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
