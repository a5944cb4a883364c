// The picture cache: file-backed textures decode when first drawn, stay while something
// shown draws them, and go (pixels and uploaded copy) when the last holder stops showing them.
#include "engine/render/picture_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Draws real PNG files through an offscreen renderer, so decoding, hold counts and uploaded copies
// can be checked together. Each test loads sprites, shows them with Show() and advances the scene
// with Frame(), which runs the draw hook installed in SetUp().
class PictureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("picture-cache-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* n : {"red", "blue"}) {
      Texture t(32, 64);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) t.SetPixel(x, y, n[0] == 'r' ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
      ASSERT_TRUE(Files::WriteAllBytes(dir / (std::string(n) + ".png"), t.EncodeToPNG()));
    }
    renderer = sdl::SdlRenderer::CreateOffscreen(100, 100);
    ASSERT_TRUE(renderer);
    // The render system stores only this raw pointer; the fixture keeps ownership.
    RenderSystem::SetRenderer(renderer.get());
    scoped = std::make_unique<ScopedScene>(scene);
    RenderSystem::Install(scene);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->orthographicSize = 5;
  }
  // Detaches the renderer first, because the render system would otherwise keep a pointer to an
  // object the fixture is about to destroy. The scope ends here too, while the scene it refers to
  // still exists.
  void TearDown() override {
    RenderSystem::SetRenderer(nullptr);
    scoped.reset();
    fs::remove_all(dir);
  }
  Sprite* Load(const char* n) { return Sprite::LoadFile((dir / (std::string(n) + ".png")).string(), n); }
  SpriteRenderer* Show(Sprite* s) {
    auto* r = GameObject::Create("Look")->AddComponent<SpriteRenderer>();
    r->sprite = s;
    return r;
  }
  void Frame() { scene.Tick(1.0 / 60); }

  fs::path dir;
  std::unique_ptr<sdl::SdlRenderer> renderer;
  Scene scene{"pictures"};
  std::unique_ptr<ScopedScene> scoped;
};

TEST_F(PictureCacheTest, FilePicturesDecodeWhenFirstDrawnAndNotBefore) {
  Sprite* red = Load("red");
  Texture* tex = red->texture.get();
  ASSERT_NE(tex, nullptr);
  EXPECT_FALSE(tex->resident()) << "opening a picture reads its header only";
  EXPECT_EQ(tex->width(), 32);
  EXPECT_EQ(tex->height(), 64);
  EXPECT_EQ(red->rect.height, 64) << "the sprite knows its size before any decoding";
  // The decode counter is static and may already be above zero from other tests, so only the
  // difference from this starting value is compared.
  const auto decodes = Texture::fileDecodes();
  SpriteRenderer* r = Show(red);
  r->gameObject().SetActive(false);
  // A frame must pass while the object is hidden, or the checks below would only show that nothing
  // had been drawn yet.
  Frame();
  EXPECT_FALSE(tex->resident()) << "a hidden renderer does not decode its picture";
  EXPECT_EQ(PictureCache::Count(tex), 0);
  r->gameObject().SetActive(true);
  Frame();
  EXPECT_TRUE(tex->resident());
  EXPECT_EQ(Texture::fileDecodes() - decodes, 1u);
  EXPECT_EQ(PictureCache::Count(tex), 1);
  Frame();
  EXPECT_EQ(Texture::fileDecodes() - decodes, 1u) << "decoded once, however many frames draw it";
  EXPECT_EQ(PictureCache::Count(tex), 1) << "one holder counts once, not once per frame";
}

// Follows the count of red through 2, 1, 0 and back to 1 as renderers are hidden, given another
// sprite and shown again, then destroys the last holder of blue.
TEST_F(PictureCacheTest, CountsFollowWhatIsShownAndTheLastHolderLetsThePictureGo) {
  Sprite* red = Load("red");
  Sprite* blue = Load("blue");
  Texture* redTex = red->texture.get();
  Texture* blueTex = blue->texture.get();
  SpriteRenderer* a = Show(red);
  SpriteRenderer* b = Show(red);
  Frame();
  EXPECT_EQ(PictureCache::Count(redTex), 2);
  EXPECT_EQ(renderer->residentTextures(), 1u);

  // Hiding drops the hold at once, with no frame in between. The sprite change further down is
  // different: it is checked only after a frame has drawn the new picture.
  b->gameObject().SetActive(false);
  EXPECT_EQ(PictureCache::Count(redTex), 1);
  EXPECT_TRUE(redTex->resident()) << "still shown by the other renderer";

  a->sprite = blue;  // a changed look: the old picture loses its holder
  Frame();
  EXPECT_EQ(PictureCache::Count(redTex), 0);
  EXPECT_EQ(PictureCache::Count(blueTex), 1);
  EXPECT_FALSE(redTex->resident()) << "nothing shows red: its pixels are released";
  EXPECT_TRUE(blueTex->resident());
  // Red was uploaded before and blue is uploaded now, so a count of 1 proves that red's copy went;
  // without the release listener it would be 2.
  EXPECT_EQ(renderer->residentTextures(), 1u) << "the renderer dropped red's uploaded copy";

  // Shown again: decoded again, with the same content.
  b->gameObject().SetActive(true);
  Frame();
  EXPECT_EQ(PictureCache::Count(redTex), 1);
  EXPECT_TRUE(redTex->resident());
  // The pixels were released above, so a red value here can only come from reading the file again.
  EXPECT_FLOAT_EQ(redTex->GetPixel(3, 3).r, 1);

  scene.Destroy(&a->gameObject());
  Frame();
  EXPECT_EQ(PictureCache::Count(blueTex), 0) << "a destroyed renderer lets go of its picture";
  EXPECT_FALSE(blueTex->resident());
}

// Reading a pixel decodes without any hold, and writing one makes memory differ from the file.
// When the last hold ends, the pixels must therefore stay, or the green pixel would be lost.
TEST_F(PictureCacheTest, PicturesChangedInMemoryAreKeptAndReadersDecodeOnDemand) {
  Sprite* red = Load("red");
  Texture* tex = red->texture.get();
  EXPECT_FLOAT_EQ(tex->GetPixel(0, 0).r, 1) << "reading a pixel decodes the picture";
  tex->SetPixel(0, 0, Color{0, 1, 0, 1});
  SpriteRenderer* r = Show(red);
  Frame();
  r->gameObject().SetActive(false);
  EXPECT_TRUE(tex->resident()) << "a changed picture cannot be read back from its file";
  EXPECT_FLOAT_EQ(tex->GetPixel(0, 0).g, 1);
}

TEST_F(PictureCacheTest, APictureThatNoLongerDecodesDrawsMagentaAtItsSize) {
  Sprite* red = Load("red");
  Texture* tex = red->texture.get();
  // The file is cut short after it was opened: the header promised 32x64.
  auto bytes = Files::ReadAllBytes(dir / "red.png");
  // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes keep the size but leave
  // no usable pixel data.
  bytes->resize(40);
  ASSERT_TRUE(Files::WriteAllBytes(dir / "red.png", *bytes));
  Show(red);
  Frame();
  EXPECT_EQ(tex->width(), 32);
  ASSERT_EQ(tex->pixels().size(), 32u * 64 * 4);
  const Color c = tex->GetPixel(5, 5);
  EXPECT_FLOAT_EQ(c.r, 1);
  EXPECT_FLOAT_EQ(c.g, 0);
  EXPECT_FLOAT_EQ(c.b, 1);
}

}  // namespace
}  // namespace engine
