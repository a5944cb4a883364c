// Screen-layout costs on the offscreen driver, with the smaller size in the same run so the
// growth can be read off: a still frame (layout pass + canvas draw + software renderer) and
// hit testing, for 2000 and 4000 controls. A still frame must allocate nothing and re-shape
// no text: the counters allocs/frame and shapes/frame say so.
#include <benchmark/benchmark.h>

#include <memory>
#include <algorithm>
#include <random>

#include "bench/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/render/text_layout.h"
#include "engine/ui/box_layout_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/register_types.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// N controls: rows of ten under a grid, each row a horizontal group of images and labels.
struct Screenful {
  std::unique_ptr<Scene> scene;
  std::unique_ptr<ScopedScene> scoped;

  explicit Screenful(int n) {
    scene = std::make_unique<Scene>("bench");
    scoped = std::make_unique<ScopedScene>(*scene);
    const TypeInfo& rt = TypeInfoOf<RectTransform>();
    GameObject* root = GameObject::Create("Canvas", nullptr, rt);
    root->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("Panel", root, rt);
    auto* prt = AsRect(*panel);
    prt->SetAnchorMin({0, 0});
    prt->SetAnchorMax({1, 1});
    prt->SetSizeDelta({0, 0});
    auto* grid = panel->AddComponent<GridLayoutGroup>();
    // The same screen area at both sizes, so the renderer's fill cost does not grow with n.
    const float cellH = 600.0f / static_cast<float>(std::max(1, n / 100)) - 1;
    grid->SetCellSize({78, cellH});
    grid->SetSpacing({2, 1});
    for (int r = 0; r < n / 10; ++r) {
      GameObject* row = GameObject::Create("Row", panel, rt);
      row->AddComponent<HorizontalLayoutGroup>();
      for (int i = 0; i < 10; ++i) {
        GameObject* c = GameObject::Create("C", row, rt);
        if (i % 2) {
          auto* t = c->AddComponent<Text>();
          t->SetFontSize(4);
          t->SetText(std::to_string(r % 100));
        } else {
          c->AddComponent<Image>()->SetColor({0.2f, 0.4f, 0.8f, 1});
        }
      }
    }
    RenderSystem::Install(*scene);
    for (int i = 0; i < 3; ++i) scene->Tick(1.0 / 60);  // shape and upload everything once
  }
};

sdl::SdlRenderer* Renderer() {
  static std::unique_ptr<sdl::SdlRenderer> r = [] {
    Log::SetCaptureStacks(false);
    RegisterUiTypes();
    Screen::SetSize(800, 600);
    auto made = sdl::SdlRenderer::CreateOffscreen(800, 600);
    RenderSystem::SetRenderer(made.get());
    return made;
  }();
  return r.get();
}

void BM_LayoutAndDraw(benchmark::State& state) {
  Renderer();
  Screenful s(static_cast<int>(state.range(0)));
  const auto allocs0 = bench::Allocations();
  const auto shapes0 = TextLayout::ShapeCount();
  for (auto _ : state) s.scene->Tick(1.0 / 60);
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - allocs0) / frames;
  state.counters["shapes/frame"] = static_cast<double>(TextLayout::ShapeCount() - shapes0) / frames;
  state.counters["quads"] = static_cast<double>(RenderSystem::lastFrame().size());
}
BENCHMARK(BM_LayoutAndDraw)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
  Renderer();
  Screenful s(static_cast<int>(state.range(0)));
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(0, 800), y(0, 600);
  Vector2 points[256];
  for (auto& p : points) p = {x(rng), y(rng)};
  std::size_t i = 0, hits = 0;
  const auto allocs0 = bench::Allocations();
  for (auto _ : state) {
    GameObject* hit = UiSystem::Raycast(points[i++ & 255]);
    hits += hit != nullptr;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.counters["allocs/test"] = static_cast<double>(bench::Allocations() - allocs0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HitTest)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
