// Streamed pictures: taking and handing back shared pictures must cost the same per picture
// whether 100 or 10,000 are loaded (compare the per-picture times of the two sizes).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/register_types.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "presentation/register_types.h"
#include "presentation/sprite_stream_optimizer.h"

namespace {

using Loom::Presentation::SpriteStreamOptimizer;

void BM_SpriteAcquireRelease(benchmark::State& state) {
  Loom::Presentation::RegisterPresentationTypes();
  const int n = static_cast<int>(state.range(0));
  SpriteStreamOptimizer::ResetShared();
  static auto texture = std::make_unique<engine::Texture>(1, 1);
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) {
    keys.push_back("layersTop" + std::to_string(i));  // bundle name + picture name, as components ask
    auto& entry = SpriteStreamOptimizer::loadedSprites()[keys.back()];
    entry.sprite = engine::Handle<engine::Sprite>(engine::Sprite::Create(texture.get(), keys.back()));
    entry.count = 1;
  }
  for (auto _ : state) {
    for (const auto& k : keys) benchmark::DoNotOptimize(SpriteStreamOptimizer::Acquire(k));
    for (const auto& k : keys) SpriteStreamOptimizer::Release(k);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_picture"] = benchmark::Counter(
      static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SpriteStreamOptimizer::ResetShared();
}
BENCHMARK(BM_SpriteAcquireRelease)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
