// Drawing benchmarks, headless (SDL offscreen driver, software renderer, 800 x 600):
//   BM_DrawQuads/N      one frame of N tinted 32 x 32 textured quads; /2000 vs /4000 shows
//                       whether cost grows linearly with the quad count
//   BM_ShapeText/hit    a label asking for its text again (the still-frame case)
//   BM_ShapeText/miss   a new text every time (a label whose text changes each frame)
// Run: SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./bench_render
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/log/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/sdl/sdl_host.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"

namespace {

using namespace engine;

SdlHost& Host() {
  static std::unique_ptr<SdlHost> host = [] {
    Log::SetCaptureStacks(false);
    return SdlHost::Open(true, 800, 600, "bench");
  }();
  return *host;
}

Texture& Sprite32() {
  static Texture* t = [] {
    auto* tex = new Texture(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) tex->SetPixel(x, y, {x / 31.0f, y / 31.0f, 0.5f, (x + y) % 7 ? 1.0f : 0.5f});
    return tex;
  }();
  return *t;
}

void BM_DrawQuads(benchmark::State& state) {
  IRenderer& r = Host().renderer();
  const int n = static_cast<int>(state.range(0));
  DrawList list;
  for (int i = 0; i < n; ++i) {
    DrawQuad q;
    q.rect = {static_cast<float>((i * 37) % 768), static_cast<float>((i * 53) % 568), 32, 32};
    q.texture = &Sprite32();
    q.color = {1, (i % 5) / 4.0f, 1, 1};
    list.Add(q);
  }
  for (auto _ : state) {
    r.BeginFrame({0.2f, 0.2f, 0.3f, 1});
    r.Draw(list);
    r.EndFrame();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawQuads)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_ShapeText(benchmark::State& state, bool hit) {
  TextStyle style;
  style.fontSize = 18;
  style.boxWidth = 300;
  const std::string base = "Outfit saved: <color=cyan>Summer Breeze</color> (12 items, 450 coins)";
  TextLayout::Shape(base, style);
  std::uint64_t i = 0;
  for (auto _ : state) {
    if (hit) {
      benchmark::DoNotOptimize(TextLayout::Shape(base, style));
    } else {
      state.PauseTiming();
      const std::string text = base + " #" + std::to_string(++i);
      state.ResumeTiming();
      benchmark::DoNotOptimize(TextLayout::Shape(text, style));
    }
  }
}
BENCHMARK_CAPTURE(BM_ShapeText, hit, true);
BENCHMARK_CAPTURE(BM_ShapeText, miss, false)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
