// The frame loop and scene loading at scale.
//   BM_FrameUpdate/N: one frame of N objects with one per-frame component each; reports the
//     cost per object and the heap allocations per steady-state frame (must be 0).
//   BM_LoadScene/N vs BM_ParseOnly/N: loading a scene file of N objects against parsing the
//     same text with nlohmann::ordered_json alone (the floor).
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/register_types.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"

namespace {

// Builds scenes of N small objects, either in code to time frames or as JSON text to time loading.
// This component is the load on each object: one addition per Update, so the frame figure is
// mostly the engine's own cost per object. The loading benchmarks share one text generator, so
// scene loading and bare parsing read identical bytes for the same N.
class Spinner : public engine::Component {
  DRESSUP_COMPONENT(Spinner, engine::Component)

 public:
  float speed = 1;
  float angle = 0;
  void Update() override { angle += speed; }
  // These names are the keys that SceneText writes for the component; rename them in both places.
  static void Reflect(engine::TypeBuilder<Spinner>& t) { t.Field("speed", &Spinner::speed).Field("angle", &Spinner::angle); }
};

// Benchmark functions are entered several times while the library settles on an iteration count,
// so the flag keeps registration to one run per process.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Log::SetCaptureStacks(false);
  engine::RegisterEngineTypes();
  engine::Register<Spinner>("bench.Spinner");
}

void BM_FrameUpdate(benchmark::State& state) {
  Setup();
  const int n = static_cast<int>(state.range(0));
  engine::Scene scene("bench");
  engine::ScopedScene use(scene);
  auto* root = engine::GameObject::Create("root");
  for (int i = 0; i < n; ++i) engine::GameObject::Create("o" + std::to_string(i), root)->AddComponent<Spinner>();
  scene.Tick(1.0 / 60);  // Start steps
  scene.Tick(1.0 / 60);
  // Read after the two warm-up ticks, so allocations made while creating and starting the objects
  // stay out of the per-frame figure.
  const auto before = bench::Allocations();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    scene.Tick(1.0 / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::Allocations() - before) / double(frames);
  // Rate plus invert gives time divided by object updates, in seconds: 600 frames of 1000 objects
  // in 6 ms is 10 ns each.
  state.counters["ns_per_object"] = benchmark::Counter(double(frames) * n,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameUpdate)->Arg(1000)->Arg(10000);

std::string SceneText(int n) {
  std::string s = R"({"objects": [{"name": "root", "children": [)";
  for (int i = 0; i < n; ++i) {
    // The comma goes before every child but the first, so n = 0 still gives a valid empty array.
    if (i) s += ',';
    s += R"({"name": "o)" + std::to_string(i) + R"(", "layer": 1, "tag": "Row", "transform": {"localPosition": [)" +
         std::to_string(i) + R"(, 2, 0]}, "components": [{"type": "Spinner", "speed": 1.5, "angle": 0}]})";
  }
  s += "]}]}";
  return s;
}

void BM_LoadScene(benchmark::State& state) {
  Setup();
  const std::string text = SceneText(static_cast<int>(state.range(0)));
  auto scene = std::make_unique<engine::Scene>("bench");
  for (auto _ : state) {
    engine::ScopedScene use(*scene);
    engine::SceneLoader::LoadText(*scene, text, "bench.json");
    benchmark::DoNotOptimize(scene->rootCount());
    state.PauseTiming();  // tearing the scene down is not loading
    // Each iteration loads into an empty scene; otherwise objects would pile up and later loads
    // would differ from the first.
    scene = std::make_unique<engine::Scene>("bench");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
  state.counters["us_per_object"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParseOnly(benchmark::State& state) {
  // Setup is not needed here, as the parser knows nothing of engine types.
  const std::string text = SceneText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto j = nlohmann::ordered_json::parse(text);
    benchmark::DoNotOptimize(j.size());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_LoadScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
