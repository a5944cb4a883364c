// Textures: PNG and JPEG in and out, pixel orientation, bytes that are not an image.
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/captured_log.h"
#include "engine/render/sdl/sdl_rwops.h"

namespace engine {
namespace {

bool Near(Color a, Color b, float tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
         std::abs(a.a - b.a) <= tol;
}

TEST(Texture, StartsTransparentAndSetsPixelsFromTheBottomLeft) {
  Texture t(3, 2);
  EXPECT_EQ(t.width(), 3);
  EXPECT_EQ(t.height(), 2);
  EXPECT_EQ(t.GetPixel(1, 1), (Color{0, 0, 0, 0}));
  const auto before = t.revision();
  t.SetPixel(0, 0, Color{1, 0, 0, 1});
  EXPECT_GT(t.revision(), before);
  // (0,0) is the bottom-left: the first pixel of the last row in memory.
  EXPECT_EQ(t.pixels()[(1 * 3 + 0) * 4 + 0], 255);
  EXPECT_EQ(t.GetPixel(0, 0), (Color{1, 0, 0, 1}));
  EXPECT_EQ(t.GetPixel(-5, -5), (Color{1, 0, 0, 1}));  // clamped to the edge
}

TEST(Texture, PngRoundTripKeepsEveryPixel) {
  Texture t(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) t.SetPixel(x, y, Color{x / 3.0f, y / 2.0f, 0.5f, (x + y) % 2 ? 1.0f : 0.2f});
  const auto png = t.EncodeToPNG();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  std::ofstream("/tmp/render_texture_roundtrip.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

  Texture back;
  ASSERT_TRUE(back.LoadImage(png));
  ASSERT_EQ(back.width(), 4);
  ASSERT_EQ(back.height(), 3);
  EXPECT_EQ(back.pixels(), t.pixels());
}

TEST(Texture, DecodesJpeg) {
  // A JPEG made by SDL_image from a flat orange picture: lossy, so compare loosely.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 128, 0, 255));
  std::vector<std::uint8_t> jpeg;
  ASSERT_EQ(IMG_SaveJPG_RW(s, sdl::VectorWriter(jpeg), 1, 90), 0) << IMG_GetError();
  SDL_FreeSurface(s);

  Texture t(4, 4);  // takes the image's size
  ASSERT_TRUE(t.LoadImage(jpeg));
  EXPECT_EQ(t.width(), 16);
  EXPECT_EQ(t.height(), 8);
  EXPECT_TRUE(Near(t.GetPixel(7, 3), Color{1, 128 / 255.0f, 0, 1}, 0.04f));
}

TEST(Texture, BytesThatAreNoImageLeaveItEmptyAndSaySo) {
  CapturedLog log;
  Texture t;
  const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  EXPECT_FALSE(t.LoadImage(junk));
  EXPECT_TRUE(t.empty());
  EXPECT_TRUE(log.Has(LogType::Warning, {"LoadImage", "12 bytes", "not a PNG or JPEG"}));

  Texture small(4, 4);
  EXPECT_FALSE(small.LoadImage({}));
  EXPECT_EQ(small.width(), 4);  // unchanged
}

TEST(Texture, EncodingAnEmptyTextureGivesNoBytes) {
  CapturedLog log;
  Texture t;
  EXPECT_TRUE(t.EncodeToPNG().empty());
  EXPECT_EQ(log.Count(LogType::Warning), 1u);
}

}  // namespace
}  // namespace engine
