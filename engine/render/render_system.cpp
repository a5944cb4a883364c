#include "engine/render/render_system.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/screenshot.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {
struct State {
  IRenderer* renderer = nullptr;
  std::vector<IDrawSource*> sources;
  DrawList list;
  Color clear{0, 0, 0, 1};
};
State& S() {
  static auto* s = new State;  // hooks may run during static destruction of tests
  return *s;
}
}  // namespace

void RenderSystem::SetRenderer(IRenderer* renderer) {
  S().renderer = renderer;
  if (renderer) Screen::SetSize(renderer->width(), renderer->height());
}
IRenderer* RenderSystem::renderer() { return S().renderer; }

void RenderSystem::AddSource(IDrawSource* source) {
  auto& v = S().sources;
  if (!source || std::find(v.begin(), v.end(), source) != v.end()) return;
  // Insert after every source of lower or equal order: stable by registration.
  auto at = std::upper_bound(v.begin(), v.end(), source->order(),
                             [](int order, const IDrawSource* s) { return order < s->order(); });
  v.insert(at, source);
}

void RenderSystem::RemoveSource(IDrawSource* source) { std::erase(S().sources, source); }

void RenderSystem::Install(Scene& scene) {
  SpriteRenderer::EnsureDrawSource();
  scene.AddHook(FramePhase::Draw, [] { DrawFrame(); });
  scene.AddHook(FramePhase::EndOfFrame, [] { Screenshot::ServePending(); });
}

void RenderSystem::DrawFrame() {
  State& s = S();
  s.list.Clear();
  for (IDrawSource* src : s.sources) src->CollectDraws(s.list);
  const Camera* cam = Camera::main();
  s.clear = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
  s.clear.a = 1;  // a screen has no transparency; screenshots come out opaque
  if (!s.renderer) return;
  if (s.renderer->width() != Screen::width() || s.renderer->height() != Screen::height())
    Screen::SetSize(s.renderer->width(), s.renderer->height());
  s.renderer->BeginFrame(s.clear);
  s.renderer->Draw(s.list);
  s.renderer->EndFrame();
}

const DrawList& RenderSystem::lastFrame() { return S().list; }
Color RenderSystem::clearColor() { return S().clear; }

}  // namespace engine
