#include "engine/render/render_system.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/screenshot.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
struct TextureStamp {
  ObjectId id;
  std::uint64_t revision = 0;
  friend bool operator==(const TextureStamp&, const TextureStamp&) = default;
};

struct State {
  IRenderer* renderer = nullptr;
  std::vector<IDrawSource*> sources;
  DrawList list;
  Color clear{0, 0, 0, 1};
  // What the renderer holds now: the last drawn list and its textures' revisions.
  std::vector<DrawQuad> shown;
  std::vector<TextureStamp> shownTextures;
  Color shownClear{0, 0, 0, 1};
  int shownWidth = 0, shownHeight = 0;
  std::uint64_t shownFrame = 0;  // the renderer's frame count after drawing it
  bool valid = false;
  std::uint64_t drawn = 0, skipped = 0;
};
State& S() {
  static auto* s = new State;  // hooks may run during static destruction of tests
  return *s;
}
TextureStamp StampOf(const Texture* t) { return t ? TextureStamp{t->id(), t->revision()} : TextureStamp{}; }

bool SameQuad(const DrawQuad& a, const DrawQuad& b) {
  return a.rect == b.rect && a.texture == b.texture && a.uv == b.uv && a.color == b.color &&
         a.rotationDegrees == b.rotationDegrees && a.clip == b.clip;
}

// Whether drawing `s.list` now would give the picture the renderer already holds.
bool Unchanged(const State& s) {
  if (!s.valid || s.clear != s.shownClear || s.renderer->width() != s.shownWidth ||
      s.renderer->height() != s.shownHeight || s.renderer->frameCount() != s.shownFrame)
    return false;  // someone else drew on the renderer meanwhile, or the screen changed
  const auto& q = s.list.quads();
  if (q.size() != s.shown.size()) return false;
  for (std::size_t i = 0; i < q.size(); ++i)
    if (!SameQuad(q[i], s.shown[i]) || !(StampOf(q[i].texture) == s.shownTextures[i])) return false;
  return true;
}

void Remember(State& s) {
  const auto& q = s.list.quads();
  s.shown.assign(q.begin(), q.end());  // keeps capacity: a steady frame allocates nothing
  s.shownTextures.resize(q.size());
  for (std::size_t i = 0; i < q.size(); ++i) s.shownTextures[i] = StampOf(q[i].texture);
  s.shownClear = s.clear;
  s.shownWidth = s.renderer->width();
  s.shownHeight = s.renderer->height();
  s.shownFrame = s.renderer->frameCount();
  s.valid = true;
}

}  // namespace

void RenderSystem::SetRenderer(IRenderer* renderer) {
  S().renderer = renderer;
  S().valid = false;  // a new renderer holds no picture yet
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
  // A screenshot waits for this frame: draw it, so a renderer that presents keeps a copy.
  if (Screenshot::pendingCount() == 0 && Unchanged(s)) {
    ++s.skipped;
    return;
  }
  s.renderer->BeginFrame(s.clear);
  s.renderer->Draw(s.list);
  s.renderer->EndFrame();
  ++s.drawn;
  Remember(s);
}

void RenderSystem::Invalidate() { S().valid = false; }
std::uint64_t RenderSystem::drawnFrames() { return S().drawn; }
std::uint64_t RenderSystem::skippedFrames() { return S().skipped; }

const DrawList& RenderSystem::lastFrame() { return S().list; }
Color RenderSystem::clearColor() { return S().clear; }

}  // namespace engine
