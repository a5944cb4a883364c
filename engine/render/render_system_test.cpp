// The draw phase end to end: sprite renderers seen through an orthographic camera, draw
// sources in order, missing sprites drawn as the placeholder, screenshots at the end of
// the frame, and a still frame that shapes nothing and allocates nothing.
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/platform/captured_log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/screenshot.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/testing/alloc_counter.h"
#include "engine/render/text_layout.h"

namespace engine {
namespace {

bool Near(Color a, Color b, float tol = 0.02f) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// The caller must keep the returned texture while frames are drawn with it, because AddSprite
// takes only a raw pointer.
std::unique_ptr<Texture> Solid(int w, int h, Color c) {
  auto t = std::make_unique<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
  return t;
}

// A label-like source: asks for its shaped text every frame, as a careless caller would.
class LabelSource : public IDrawSource {
 public:
  explicit LabelSource(int order = 10) : order_(order) {}
  void CollectDraws(DrawList& out) override {
    TextStyle s;
    s.fontSize = 18;
    s.color = {1, 1, 1, 1};
    auto shaped = TextLayout::Shape(text, s);
    DrawQuad q;
    // The quad is sized from the shaping result, one pixel per unit of its width and height, with
    // its corner at (4, 4).
    q.rect = {4, 4, shaped->width, shaped->height};
    // The quad carries a raw pointer that is still used after the local result goes out of scope,
    // so the texture has to be owned elsewhere between this call and the draw.
    q.texture = shaped->texture.get();
    out.Add(q);
  }
  int order() const override { return order_; }
  std::string text = "Coins: 120";

 private:
  int order_;
};

class RenderSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 200 x 100 target has aspect 2. With the orthographic size of 5 set below, the view is 20 x
    // 10 world units, and the pixel positions in the tests are computed from that.
    renderer = sdl::SdlRenderer::CreateOffscreen(200, 100);
    // A failed assertion leaves SetUp before the null renderer can be handed on.
    ASSERT_TRUE(renderer);
    RenderSystem::SetRenderer(renderer.get());
    // The scene is made current before any game object is created, since GameObject::Create takes
    // no scene argument.
    scoped = std::make_unique<ScopedScene>(scene);
    RenderSystem::Install(scene);
    camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    camera = camObject->AddComponent<Camera>();
    camera->orthographicSize = 5;  // 10 world units tall: 10 px per unit on a 100 px screen
    camera->backgroundColor = {0, 0, 0.5f, 0};
  }
  void TearDown() override {
    // The render system was given a raw pointer, so it is cleared while the fixture's renderer
    // still exists.
    RenderSystem::SetRenderer(nullptr);
    scoped.reset();
  }
  // Builds an active object with one sprite renderer. Tests call this in the order in which they
  // expect the sprites to be drawn, later ones on top.
  SpriteRenderer* AddSprite(const std::string& name, Texture* tex, Vector3 pos) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(pos);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(tex, name);
    return r;
  }

  // Declared first and therefore destroyed last: the scoped handle refers to this scene and must
  // go before it.
  Scene scene{"render"};
  std::unique_ptr<ScopedScene> scoped;
  std::unique_ptr<sdl::SdlRenderer> renderer;
  GameObject* camObject = nullptr;
  Camera* camera = nullptr;
};

TEST_F(RenderSystemTest, SpritesDrawThroughTheCameraInSceneOrder) {
  auto red = Solid(100, 100, {1, 0, 0, 1});  // 1 x 1 world unit at 100 px per unit
  auto green = Solid(100, 100, {0, 1, 0, 1});
  AddSprite("back", red.get(), {0, 0, 0});
  SpriteRenderer* front = AddSprite("front", green.get(), {0.5f, 0, 0});
  front->color = {1, 1, 1, 1};
  SpriteRenderer* tinted = AddSprite("tinted", red.get(), {-5, -3, 0});
  tinted->color = {1, 1, 0, 1};  // white * yellow would be yellow; red * yellow stays red
  // The red texture times this tint gives {0.5, 0, 0}. World (-5, -3) lies at pixel (100 - 5 * 10,
  // 50 - 3 * 10) = (50, 20), where that colour is checked below.
  tinted->SetColor({0.5f, 1, 1, 1});

  // Install hooked the render system into this scene, so one tick also runs the draw phase; the
  // pixels can be read only after it.
  scene.Tick(1 / 60.0);
  auto frame = renderer->ReadPixels();
  ASSERT_EQ(frame->width(), 200);
  EXPECT_EQ(Screen::width(), 200);
  EXPECT_EQ(Screen::height(), 100);
  // Screen centre (100, 50) is world (0, 0). "back" covers x 95..105; "front" (later, on
  // top) covers 100..110.
  EXPECT_TRUE(Near(frame->GetPixel(97, 50), {1, 0, 0, 1}));
  // Pixel x 102 is covered by both sprites (they overlap from 100 to 105), so green here proves
  // the drawing order and not just the position.
  EXPECT_TRUE(Near(frame->GetPixel(102, 50), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(frame->GetPixel(108, 50), {0, 1, 0, 1}));
  // Pixel (150, 80) is world (5, 3), which no sprite covers.
  EXPECT_TRUE(Near(frame->GetPixel(150, 80), {0, 0, 0.5f, 1}));  // the camera's background
  EXPECT_TRUE(Near(frame->GetPixel(50, 20), {0.5f, 0, 0, 1}));   // tinted: world (-5,-3)

  // The front sprite is 1 x 1 unit around (0.5, 0), so it spans x 0..1 and y -0.5..0.5.
  const Bounds b = front->bounds();
  EXPECT_FLOAT_EQ(b.center.x, 0.5f);
  EXPECT_FLOAT_EQ(b.size.x, 1);
  // The point is 10 units away in z and must still count as inside: a flat sprite is hit by x and
  // y here.
  EXPECT_TRUE(b.Contains({0.9f, 0.4f, -10}));
  EXPECT_FALSE(b.Contains({1.1f, 0, 0}));

  const auto png = frame->EncodeToPNG();
  std::ofstream("/tmp/render_scene.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

TEST_F(RenderSystemTest, CameraMapsViewportScreenAndWorld) {
  // With the camera at z -10, a depth of 10 in the calls below lands on the plane z = 0.
  camObject->transform().SetPosition({2, 1, -10});
  // Viewport (1, 1) is the top right corner: half the width and half the height away from the
  // camera's position.
  const Vector3 w = camera->ViewportToWorldPoint({1, 1, 10});
  EXPECT_FLOAT_EQ(w.x, 2 + 5 * 2.0f);  // aspect 2: half width is 10 units
  EXPECT_FLOAT_EQ(w.y, 1 + 5);
  EXPECT_FLOAT_EQ(w.z, 0);
  // A point straight ahead of the camera maps to the screen centre, and z returns its distance
  // from the camera.
  const Vector3 s = camera->WorldToScreenPoint({2, 1, 0});
  EXPECT_FLOAT_EQ(s.x, 100);
  EXPECT_FLOAT_EQ(s.y, 50);
  EXPECT_FLOAT_EQ(s.z, 10);
  // Pixel (150, 25) is 50 px right of the centre and 25 px below it. At 10 px per unit that is +5
  // and -2.5 units from the camera.
  const Vector3 back = camera->ScreenToWorldPoint({150, 25, 10});
  EXPECT_FLOAT_EQ(back.x, 2 + 5);
  EXPECT_FLOAT_EQ(back.y, 1 - 2.5f);
  EXPECT_EQ(Camera::main(), camera);
  EXPECT_FLOAT_EQ(camera->aspect(), 2);
}

TEST_F(RenderSystemTest, AMissingSpriteFileDrawsTheMagentaPlaceholder) {
  auto tex = Solid(100, 100, {0, 1, 0, 1});
  SpriteRenderer* r = AddSprite("missing", tex.get(), {0, 0, 0});
  Sprite* other = Sprite::LoadFile("/nonexistent/sprites/Top1.png");
  EXPECT_TRUE(other->IsPlaceholder());
  // The sprite starts with a green texture and is swapped, so the centre pixel can be magenta only
  // if the placeholder itself was drawn.
  r->sprite = other;
  scene.Tick(1 / 60.0);
  auto frame = renderer->ReadPixels();
  EXPECT_TRUE(Near(frame->GetPixel(100, 50), {1, 0, 1, 1}));
}

TEST_F(RenderSystemTest, MissingSpriteFileWarnsWithItsName) {
  // The log capture has to exist before the load, because the warning is written during LoadFile.
  CapturedLog log;
  Sprite* s = Sprite::LoadFile("/nonexistent/sprites/Hat7.png", "Hat7");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsPlaceholder());
  EXPECT_TRUE(log.Has(LogType::Warning, {"/nonexistent/sprites/Hat7.png", "not found", "placeholder"}));
  // An exact comparison, alpha included, unlike Near.
  EXPECT_EQ(s->texture->GetPixel(3, 3), (Color{1, 0, 1, 1}));
}

TEST_F(RenderSystemTest, SourcesDrawInOrderThenRegistration) {
  // The early source is registered second but has the lowest order, so it must come first. The
  // other two share order 20 and fall back to registration order.
  LabelSource late(20), early(-5), tie(20);
  late.text = "late";
  early.text = "early";
  tie.text = "tie";
  RenderSystem::AddSource(&late);
  RenderSystem::AddSource(&early);
  RenderSystem::AddSource(&tie);
  RenderSystem::AddSource(&tie);  // ignored
  // Draws directly, without a scene tick, so lastFrame() holds the quads of this call.
  RenderSystem::DrawFrame();
  const auto& quads = RenderSystem::lastFrame().quads();
  ASSERT_EQ(quads.size(), 3u);
  TextStyle s;
  // The style has to match the one in LabelSource exactly. The checks identify each quad by its
  // texture pointer, which works only when shaping the same text and style again yields the same
  // texture.
  s.fontSize = 18;
  s.color = {1, 1, 1, 1};
  EXPECT_EQ(quads[0].texture, TextLayout::Shape("early", s)->texture.get());
  EXPECT_EQ(quads[1].texture, TextLayout::Shape("late", s)->texture.get());
  EXPECT_EQ(quads[2].texture, TextLayout::Shape("tie", s)->texture.get());
  // The sources live on this test's stack and are registered by address, so they must be removed
  // before the test returns.
  RenderSystem::RemoveSource(&late);
  RenderSystem::RemoveSource(&early);
  RenderSystem::RemoveSource(&tie);
}

TEST_F(RenderSystemTest, AStillFrameShapesNothingAndAllocatesNothing) {
  auto tex = Solid(64, 64, {1, 0.5f, 0, 1});
  // The sprites stand at x -5 to 4.8, well inside the view that is 20 units wide.
  for (int i = 0; i < 50; ++i) AddSprite("s" + std::to_string(i), tex.get(), {i * 0.2f - 5, 0, 0});
  LabelSource label;
  RenderSystem::AddSource(&label);
  RenderSystem::DrawFrame();  // first frame: shapes and uploads
  // A second warm-up frame, so that buffers which grow or swap between frames have settled before
  // counting starts.
  RenderSystem::DrawFrame();
  const auto shaped = TextLayout::ShapeCount();
  std::size_t allocations = 0;
  {
    // The count is read inside this scope, before RemoveSource and the expectations run, so that
    // their own allocations cannot be mixed in.
    testing::AllocCounter counter;
    for (int i = 0; i < 5; ++i) RenderSystem::DrawFrame();
    allocations = counter.count();
  }
  RenderSystem::RemoveSource(&label);
  EXPECT_EQ(TextLayout::ShapeCount(), shaped);
  EXPECT_EQ(allocations, 0u);
  // The 50 sprites and the single label quad.
  EXPECT_EQ(RenderSystem::lastFrame().size(), 51u);
}

TEST_F(RenderSystemTest, ScreenshotIsWrittenAtTheEndOfTheFrame) {
  CapturedLog log;
  auto tex = Solid(100, 100, {0, 1, 0, 1});
  AddSprite("green", tex.get(), {0, 0, 0});
  std::filesystem::path written;
  bool ok = false;
  // The callback writes to locals by reference, so it must run before the test ends. It does so
  // within the tick below, which empties the queue.
  Screenshot::Capture("shots/frame 1.png", [&](const std::filesystem::path& p, bool success) {
    written = p;
    ok = success;
  });
  EXPECT_EQ(Screenshot::pendingCount(), 1u);
  scene.Tick(1 / 60.0);
  EXPECT_EQ(Screenshot::pendingCount(), 0u);
  ASSERT_TRUE(ok);
  EXPECT_EQ(written, DataFolder::Path() / "shots/frame 1.png");
  EXPECT_TRUE(log.Has(LogType::Info, {"Screenshot saved to", "shots/frame 1.png"}));
  auto bytes = Files::ReadAllBytes(written);
  ASSERT_TRUE(bytes);
  Texture back;
  ASSERT_TRUE(back.LoadImage(*bytes));
  EXPECT_EQ(back.width(), 200);
  EXPECT_EQ(back.height(), 100);
  EXPECT_TRUE(Near(back.GetPixel(100, 50), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(back.GetPixel(5, 5), {0, 0, 0.5f, 1}));
  // The background was set with alpha 0, yet the saved picture must be opaque.
  EXPECT_EQ(back.GetPixel(5, 5).a, 1);
  Files::Copy(written, "/tmp/render_screenshot.png");

  // Nothing was drawn since the file was written, so reading the frame again must give the same
  // bytes. This also checks that the PNG round trip keeps the values and the row order.
  auto now = Screenshot::CaptureNow();
  EXPECT_EQ(now->pixels(), back.pixels());
}

// Counts the frames the renderer is asked to draw, drawing them with the real one.
class CountingRenderer : public IRenderer {
 public:
  // Keeps a reference, so the wrapped renderer must outlive this one.
  explicit CountingRenderer(IRenderer& real) : real_(real) {}
  int width() const override { return real_.width(); }
  int height() const override { return real_.height(); }
  void BeginFrame(Color clear) override {
    // Counted at the start of a frame, so a skipped frame leaves the number unchanged.
    ++frames;
    real_.BeginFrame(clear);
  }
  void Draw(const DrawList& list) override { real_.Draw(list); }
  void EndFrame() override { real_.EndFrame(); }
  std::shared_ptr<Texture> ReadPixels() override { return real_.ReadPixels(); }
  void KeepNextFrame() override { real_.KeepNextFrame(); }
  // Forwards the real count, which also includes frames begun without this wrapper. The render
  // system needs that number to notice that someone else has drawn.
  std::uint64_t frameCount() const override { return real_.frameCount(); }
  int frames = 0;

 private:
  IRenderer& real_;
};

TEST_F(RenderSystemTest, FramesAreDrawnAfterAChangeAndNotOtherwise) {
  CountingRenderer counting(*renderer);
  // Points the render system at a local object; the last line of the test puts the fixture's
  // renderer back before that object is destroyed.
  RenderSystem::SetRenderer(&counting);
  auto tex = Solid(100, 100, {0, 1, 0, 1});
  SpriteRenderer* green = AddSprite("green", tex.get(), {0, 0, 0});
  // Ticks once and returns the total number of frames drawn so far, not the number drawn by this
  // tick.
  auto frame = [&] {
    scene.Tick(1 / 60.0);
    return counting.frames;
  };
  auto pixel = [&](int x, int y) { return renderer->ReadPixels()->GetPixel(x, y); };
  ASSERT_EQ(frame(), 1);
  EXPECT_EQ(frame(), 1) << "nothing changed: the renderer is not called";
  EXPECT_EQ(frame(), 1);
  EXPECT_TRUE(Near(pixel(100, 50), {0, 1, 0, 1})) << "the kept picture is still the right one";

  // Each kind of change draws exactly one frame more.
  struct Change {
    const char* what;
    std::function<void()> make;
    Vector2Int at;
    Color expect;
  };
  // The steps build on each other, so their order matters. The red tint turns the green texture
  // black, the white texture then shows as plain red, and the move uncovers the blue background at
  // the centre. Hiding the sprite at (50, 50) shows the background that the step before turned
  // dark red.
  const std::vector<Change> changes = {
      {"a tint", [&] { green->color = {1, 0, 0, 1}; }, {100, 50}, {0, 0, 0, 1}},
      {"a pixel of the texture", [&] { tex->SetPixels(100, 100, std::vector<std::uint8_t>(100 * 100 * 4, 255)); },
       {100, 50}, {1, 0, 0, 1}},
      {"a move", [&] { green->transform().SetPosition({-5, 0, 0}); }, {100, 50}, {0, 0, 0.5f, 1}},
      {"the camera's background", [&] { camera->backgroundColor = {0.5f, 0, 0, 1}; }, {150, 80}, {0.5f, 0, 0, 1}},
      {"hiding the sprite", [&] { green->gameObject().SetActive(false); }, {50, 50}, {0.5f, 0, 0, 1}},
      {"showing it again", [&] { green->gameObject().SetActive(true); }, {50, 50}, {1, 0, 0, 1}},
  };
  int expected = counting.frames;
  for (const Change& c : changes) {
    c.make();
    EXPECT_EQ(frame(), ++expected) << c.what;
    // A second tick without a change must not draw, which shows that the change was noticed once
    // and then settled.
    EXPECT_EQ(frame(), expected) << c.what << ": then still again";
    EXPECT_TRUE(Near(pixel(c.at.x, c.at.y), c.expect)) << c.what;
  }

  // A waiting screenshot and a lost picture draw the frame although nothing changed.
  bool saved = false;
  Screenshot::Capture("shots/still.png", [&](const std::filesystem::path&, bool ok) { saved = ok; });
  EXPECT_EQ(frame(), ++expected);
  EXPECT_TRUE(saved);
  RenderSystem::Invalidate();
  EXPECT_EQ(frame(), ++expected);
  EXPECT_EQ(frame(), expected);
  // Something drew on the renderer behind the render system's back: its picture is not ours.
  renderer->BeginFrame({0, 0, 0, 1});
  renderer->EndFrame();
  // The black frame above went straight to the real renderer, so the wrapper did not count it, but
  // frameCount() moved on. The next tick must therefore draw again and bring the red sprite back.
  EXPECT_EQ(frame(), ++expected);
  EXPECT_TRUE(Near(pixel(50, 50), {1, 0, 0, 1}));
  EXPECT_GT(RenderSystem::skippedFrames(), 0u);
  RenderSystem::SetRenderer(renderer.get());
}

}  // namespace
}  // namespace engine
