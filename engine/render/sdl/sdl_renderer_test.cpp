// The SDL renderer on its offscreen surface: clear, plain and textured quads with tint,
// alpha, clip and rotation, read back pixel by pixel; uploads happen once per revision.
#include "engine/render/sdl/sdl_renderer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/texture.h"

namespace engine {
namespace {

using sdl::SdlRenderer;

void Save(const Texture& t, const std::string& path) {
  const auto png = t.EncodeToPNG();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

bool Near(Color a, Color b, float tol = 0.02f) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

#define EXPECT_PIXEL(frame, x, y, expected)                                                                     \
  do {                                                                                                          \
    const Color got_ = (frame).GetPixel(x, y);                                                                  \
    EXPECT_TRUE(Near(got_, expected)) << "at (" << (x) << "," << (y) << "): " << got_.r << " " << got_.g << " " \
                                      << got_.b;                                                                \
  } while (0)

DrawQuad Plain(Rect r, Color c) {
  DrawQuad q;
  q.rect = r;
  q.color = c;
  return q;
}

class SdlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = SdlRenderer::CreateOffscreen(64, 48);
    ASSERT_TRUE(renderer);
  }
  std::shared_ptr<Texture> DrawOnce(const DrawList& list, Color clear = {0, 0, 1, 1}) {
    renderer->BeginFrame(clear);
    renderer->Draw(list);
    renderer->EndFrame();
    return renderer->ReadPixels();
  }
  std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(SdlRendererTest, PlainQuadsLandWithTheOriginBottomLeft) {
  DrawList list;
  list.Add(Plain({0, 0, 10, 5}, {1, 0, 0, 1}));     // bottom-left corner
  list.Add(Plain({54, 38, 10, 10}, {0, 1, 0, 1}));  // top-right corner
  auto frame = DrawOnce(list);
  ASSERT_EQ(frame->width(), 64);
  ASSERT_EQ(frame->height(), 48);
  EXPECT_PIXEL(*frame, 0, 0, (Color{1, 0, 0, 1}));
  EXPECT_PIXEL(*frame, 9, 4, (Color{1, 0, 0, 1}));
  EXPECT_PIXEL(*frame, 9, 5, (Color{0, 0, 1, 1}));  // clear colour just above
  EXPECT_PIXEL(*frame, 63, 47, (Color{0, 1, 0, 1}));
  EXPECT_PIXEL(*frame, 30, 20, (Color{0, 0, 1, 1}));
}

TEST_F(SdlRendererTest, TexturesAreTintedAndBlended) {
  Texture white(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) white.SetPixel(x, y, {1, 1, 1, 1});
  Texture halves(2, 1);  // left red, right green
  halves.SetPixel(0, 0, {1, 0, 0, 1});
  halves.SetPixel(1, 0, {0, 1, 0, 1});

  DrawList list;
  DrawQuad tinted;
  tinted.rect = {0, 0, 16, 16};
  tinted.texture = &white;
  tinted.color = {1, 0.5f, 0, 1};  // orange tint over white
  list.Add(tinted);
  DrawQuad half = tinted;
  half.rect = {20, 0, 16, 16};
  half.color = {1, 1, 1, 0.5f};  // half-transparent white over the blue clear colour
  list.Add(half);
  DrawQuad split;
  split.rect = {40, 0, 20, 10};
  split.texture = &halves;
  list.Add(split);
  DrawQuad mirrored = split;
  mirrored.rect = {40, 20, 20, 10};
  mirrored.uv = {1, 0, -1, 1};
  list.Add(mirrored);

  auto frame = DrawOnce(list);
  Save(*frame, "/tmp/render_quads_tint.png");
  EXPECT_PIXEL(*frame, 8, 8, (Color{1, 0.5f, 0, 1}));
  EXPECT_PIXEL(*frame, 28, 8, (Color{0.5f, 0.5f, 1, 1}));
  EXPECT_PIXEL(*frame, 42, 5, (Color{1, 0, 0, 1}));
  EXPECT_PIXEL(*frame, 57, 5, (Color{0, 1, 0, 1}));
  EXPECT_PIXEL(*frame, 42, 25, (Color{0, 1, 0, 1}));
  EXPECT_PIXEL(*frame, 57, 25, (Color{1, 0, 0, 1}));
}

TEST_F(SdlRendererTest, ClipRectCutsTheQuad) {
  DrawList list;
  DrawQuad q = Plain({0, 0, 64, 48}, {1, 1, 0, 1});
  q.clip = {10, 10, 20, 8};
  list.Add(q);
  list.Add(Plain({0, 40, 4, 4}, {1, 0, 0, 1}));  // the next quad is not clipped
  auto frame = DrawOnce(list);
  EXPECT_PIXEL(*frame, 10, 10, (Color{1, 1, 0, 1}));
  EXPECT_PIXEL(*frame, 29, 17, (Color{1, 1, 0, 1}));
  EXPECT_PIXEL(*frame, 9, 10, (Color{0, 0, 1, 1}));
  EXPECT_PIXEL(*frame, 30, 10, (Color{0, 0, 1, 1}));
  EXPECT_PIXEL(*frame, 15, 18, (Color{0, 0, 1, 1}));
  EXPECT_PIXEL(*frame, 1, 41, (Color{1, 0, 0, 1}));
}

TEST_F(SdlRendererTest, RotationTurnsCounterClockwiseAboutTheCentre) {
  DrawList list;
  DrawQuad q = Plain({12, 22, 40, 4}, {1, 1, 1, 1});  // a flat bar centred at (32, 24)
  q.rotationDegrees = 90;
  list.Add(q);
  auto frame = DrawOnce(list, {0, 0, 0, 1});
  Save(*frame, "/tmp/render_quads_rotated.png");
  EXPECT_PIXEL(*frame, 32, 24, (Color{1, 1, 1, 1}));
  EXPECT_PIXEL(*frame, 32, 40, (Color{1, 1, 1, 1}));  // now upright
  EXPECT_PIXEL(*frame, 15, 24, (Color{0, 0, 0, 1}));  // the bar's old ends are empty
}

TEST_F(SdlRendererTest, UploadsOncePerRevision) {
  Texture t(2, 2);
  DrawList list;
  DrawQuad q;
  q.rect = {0, 0, 8, 8};
  q.texture = &t;
  list.Add(q);
  DrawOnce(list);
  DrawOnce(list);
  EXPECT_EQ(renderer->uploads(), 1u);
  t.SetPixel(0, 0, {1, 0, 0, 1});
  auto frame = DrawOnce(list);
  EXPECT_EQ(renderer->uploads(), 2u);
  EXPECT_PIXEL(*frame, 1, 1, (Color{1, 0, 0, 1}));
  EXPECT_EQ(renderer->residentTextures(), 1u);
}

TEST_F(SdlRendererTest, KeptFrameSurvivesPresent) {
  DrawList list;
  list.Add(Plain({0, 0, 64, 48}, {0, 1, 0, 1}));
  renderer->KeepNextFrame();
  auto frame = DrawOnce(list);
  EXPECT_PIXEL(*frame, 5, 5, (Color{0, 1, 0, 1}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A big texture drawn smaller than it is goes through a copy scaled once to its on-screen
// size: the picture lands where the stretched texture would, tinted and blended the same,
// and the copy is made once, not per frame.
TEST(SdlRendererScaled, BigTexturesDrawnSmallLandWhereTheStretchedTextureWould) {
  auto renderer = sdl::SdlRenderer::CreateOffscreen(300, 300);
  ASSERT_TRUE(renderer);
  Texture tex(512, 512);  // left half red, right half green; the top quarter half transparent
  std::vector<std::uint8_t> px(512 * 512 * 4);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * 512 + x) * 4];
      p[0] = x < 256 ? 255 : 0, p[1] = x < 256 ? 0 : 255, p[2] = 0, p[3] = y < 128 ? 128 : 255;
    }
  tex.SetPixels(512, 512, std::move(px));
  DrawList list;
  DrawQuad q;
  q.rect = {20, 10, 256, 256};
  q.texture = &tex;
  q.color = {1, 1, 1, 1};
  list.Add(q);
  q.rect = {200, 200, 64, 64};
  q.color = {1, 1, 0, 1};  // tinted: red stays red, green stays green
  list.Add(q);
  for (int frame = 0; frame < 3; ++frame) {
    renderer->BeginFrame({0, 0, 1, 1});
    renderer->Draw(list);
    renderer->EndFrame();
  }
  EXPECT_EQ(renderer->uploads(), 2u) << "one scaled copy per size, made once";
  auto f = renderer->ReadPixels();
  EXPECT_PIXEL(*f, 30, 20, (Color{1, 0, 0, 1}));         // bottom-left of the big quad: red
  EXPECT_PIXEL(*f, 260, 20, (Color{0, 1, 0, 1}));        // bottom-right: green
  EXPECT_PIXEL(*f, 15, 20, (Color{0, 0, 1, 1}));         // just left of it: the clear colour
  EXPECT_PIXEL(*f, 30, 262, (Color{0.5f, 0, 0.5f, 1}));  // top quarter: half red over blue
  EXPECT_PIXEL(*f, 210, 210, (Color{1, 0, 0, 1}));       // the small copy, bottom-left
  EXPECT_PIXEL(*f, 255, 210, (Color{0, 1, 0, 1}));
}

}  // namespace
}  // namespace engine
