// Image and font files through the asset store: a PNG gives a texture and a sprite, a
// font file a font, a broken image the magenta placeholder, each loaded once.
#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/platform/captured_log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/render/font.h"
#include "engine/render/sprite.h"

namespace engine {
namespace {

// Builds a small asset tree on disk before each test and points the store at it, so the tests go
// through real file lookup and decoding.
class AssetLoaders : public ::testing::Test {
 protected:
  void SetUp() override {
    root = DataFolder::Path() / "render_assets";
    std::filesystem::create_directories(root / "sprites/icons");
    std::filesystem::create_directories(root / "fonts");
    Texture t(6, 4);
    // Paints only row 0 blue; the first test reads it back at (2, 0) after encoding and decoding.
    for (int x = 0; x < 6; ++x) t.SetPixel(x, 0, {0, 0, 1, 1});
    Files::WriteAllBytes(root / "sprites/icons/Top1.png", t.EncodeToPNG());
    // Four bytes are too short even for the PNG signature, so decoding has to fail.
    Files::WriteAllBytes(root / "sprites/Broken.png", {'n', 'o', 'p', 'e'});
    Files::Copy(Font::Default()->path, root / "fonts/Body.ttf");
    // Clearing here and again in TearDown keeps a test from relying on assets that another one
    // loaded.
    Assets::Clear();
    Assets::SetRoot(root);
  }
  void TearDown() override { Assets::Clear(); }
  std::filesystem::path root;
};

// The bare name and the path without extension must reach the same sprite, compared by pointer.
// The same name also loads as a Texture, so the requested type selects the result.
TEST_F(AssetLoaders, PngGivesSpriteAndTexture) {
  auto* sprite = Assets::Load<Sprite>("Top1");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name(), "Top1");
  ASSERT_TRUE(sprite->texture);
  EXPECT_EQ(sprite->texture->width(), 6);
  EXPECT_EQ(sprite->rect, (Rect{0, 0, 6, 4}));
  EXPECT_EQ(sprite->pivot, (Vector2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100);
  EXPECT_EQ(sprite->texture->GetPixel(2, 0), (Color{0, 0, 1, 1}));
  EXPECT_EQ(Assets::Load<Sprite>("sprites/icons/Top1"), sprite);  // once per name

  auto* tex = Assets::Load<Texture>("Top1");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->height(), 4);
}

// A failed decode still yields a usable sprite: the load is non-null, the warning names the file,
// and the first pixel is magenta (1, 0, 1, 1).
TEST_F(AssetLoaders, BrokenImageWarnsAndShowsThePlaceholder) {
  CapturedLog log;
  auto* sprite = Assets::Load<Sprite>("Broken");
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(log.Has(LogType::Warning, {"Broken", "does not decode", "placeholder"}));
  EXPECT_EQ(sprite->texture->GetPixel(0, 0), (Color{1, 0, 1, 1}));
}

// Equal pointers show that the second load reuses the first font instead of reading the file
// again.
TEST_F(AssetLoaders, FontFileGivesAFontOnce) {
  auto* font = Assets::Load<Font>("Body");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->path, (root / "fonts/Body.ttf").string());
  EXPECT_EQ(Assets::Load<Font>("Body"), font);
}

TEST(Sprite, CreateCoversTheWholeTexture) {
  Texture t(3, 5);
  Sprite* s = Sprite::Create(&t, "made");
  EXPECT_EQ(s->texture.get(), &t);
  EXPECT_EQ(s->rect, (Rect{0, 0, 3, 5}));
  EXPECT_EQ(s->pivot, (Vector2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(s->pixelsPerUnit, 100);
  // World size is pixels divided by pixelsPerUnit: 5 / 100 = 0.05.
  EXPECT_FLOAT_EQ(s->worldSize().y, 0.05f);
}

}  // namespace
}  // namespace engine
