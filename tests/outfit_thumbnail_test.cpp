// Outfit thumbnails as the gallery and the profiles show them: the game binary draws an outfit
// headlessly with the dress-up screen's own avatar, compared with a committed picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/render/texture.h"
#include "engine/testing/game_process.h"

namespace {

namespace fs = std::filesystem;

// Body Woman3, Top TopTee, red hair (docs/outfit-code.md).
const std::string kCode = "AQAGV29tYW4zEQZUb3BUZWWF_wAA__Q0km8";

// Every test here shares this folder; the process id in its name keeps runs at the same time
// apart. Creating it again does nothing, so each test can call this first, but file names must
// differ between tests that should not overwrite each other.
fs::path Dir() {
  fs::path d = fs::temp_directory_path() / ("dressup-thumbs-" + std::to_string(getpid()));
  fs::create_directories(d);
  return d;
}

// The outfit may be a code or the path of a file holding a saved look, since both go through the
// same option. An empty size leaves --size off the command line.
engine::testing::GameRun Render(const std::string& outfit, const fs::path& out, const std::string& size = "256x256") {
  return engine::testing::RunGameProcess(std::string(DRESSUP_BINARY) + " --render-outfit '" + outfit + "' --out " +
                                         out.string() + (size.empty() ? "" : " --size " + size));
}

// A missing file reads as zero bytes and fails in LoadImage. The check is an EXPECT because ASSERT
// cannot be used in a function that returns a value, so the caller still gets a texture and goes
// on.
std::unique_ptr<engine::Texture> Load(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  auto t = std::make_unique<engine::Texture>();
  EXPECT_TRUE(t->LoadImage(bytes)) << "not a picture: " << p;
  return t;
}

// Pixels whose colour moved by more than a little (font and filtering noise stays below).
std::size_t Differing(const std::unique_ptr<engine::Texture>& a, const std::unique_ptr<engine::Texture>& b) {
  std::size_t off = 0;
  const auto& x = a->pixels();
  const auto& y = b->pixels();
  // Stops at the end of the shorter buffer, so pictures of different sizes are not reported here;
  // check the sizes first where they matter.
  for (std::size_t i = 0; i + 3 < x.size() && i + 3 < y.size(); i += 4) {
    int d = 0;
    // The largest change in one channel counts, not the sum, and alpha is ignored. A shift of 40
    // in all three channels gives 40 and passes; 50 in green alone gives 50 and counts.
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(x[i + c]) - int(y[i + c])));
    if (d > 48) ++off;
  }
  return off;
}

TEST(OutfitThumbnail, LooksLikeTheReferencePicture) {
  const fs::path out = Dir() / "code.png";
  auto r = Render(kCode, out);
  ASSERT_EQ(r.code, 0) << r.out;
  const fs::path reference = fs::path(DRESSUP_SOURCE_DIR) / "tests/reference/outfit_thumbnail.png";
  // In update mode the copy comes before the loads, so the picture is then compared with itself.
  if (std::getenv("DRESSUP_UPDATE_REFERENCES")) fs::copy_file(out, reference, fs::copy_options::overwrite_existing);
  auto got = Load(out), want = Load(reference);
  ASSERT_EQ(got->width(), 256);
  ASSERT_EQ(got->height(), 256);
  ASSERT_EQ(want->width(), 256);
  // 65536 / 200 is 327 in whole numbers, so at most 326 pixels may differ.
  EXPECT_LT(Differing(got, want), 256u * 256u / 200) << "more than 0.5% of the pixels differ; the picture is " << out;
}

TEST(OutfitThumbnail, TheSavedFormGivesTheSamePictureAndAnotherLookAnotherOne) {
  const fs::path dir = Dir();
  auto a = Render(kCode, dir / "a.png");
  ASSERT_EQ(a.code, 0) << a.out;
  // The same look in its saved form (only what differs from the default written; the rest filled).
  {
    // The block closes the stream, so the text is on disk before the game reads it.
    std::ofstream f(dir / "look.json");
    f << R"({"dic":{"Body":"Woman3","Hair":"Hair3","Top":"TopTee","Hair_color":"#FF0000FF"}})";
  }
  auto b = Render((dir / "look.json").string(), dir / "b.png");
  ASSERT_EQ(b.code, 0) << b.out;
  EXPECT_EQ(Differing(Load(dir / "a.png"), Load(dir / "b.png")), 0u);
  // Another hair colour and no top: a picture that differs where the look does.
  {
    std::ofstream f(dir / "other.json");
    f << R"({"dic":{"Body":"Woman3","Hair":"Hair3","Top":"none","Hair_color":"#0000FFFF"}})";
  }
  auto c = Render((dir / "other.json").string(), dir / "c.png");
  ASSERT_EQ(c.code, 0) << c.out;
  // Needs at least 656 changed pixels, which a renderer that ignored the outfit could not give.
  EXPECT_GT(Differing(Load(dir / "a.png"), Load(dir / "c.png")), 256u * 256u / 100);
}

// The sides are unequal so that swapped width and height would show.
TEST(OutfitThumbnail, TakesTheAskedSize) {
  const fs::path out = Dir() / "small.png";
  auto r = Render(kCode, out, "96x160");
  ASSERT_EQ(r.code, 0) << r.out;
  auto t = Load(out);
  EXPECT_EQ(t->width(), 96);
  EXPECT_EQ(t->height(), 160);
}

TEST(OutfitThumbnail, BadOutfitsAreRefusedAndLeaveTheOutputAlone) {
  const fs::path dir = Dir();
  {
    std::ofstream f(dir / "notes.txt");
    f << "shopping list: shoes";
  }
  const struct {
    const char* name;
    std::string outfit;
    const char* says;
  } cases[] = {
      {"garbage", "hello", "This is not an outfit code"},
      {"a newer code", "AjwMjqE", "newer version"},
      {"a file that holds no outfit", (dir / "notes.txt").string(), "does not hold a saved outfit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir / "kept.png";
    {
      // Written afresh for each case, so one case's damage cannot carry into the next.
      std::ofstream keep(out);
      keep << "earlier picture";
    }
    auto r = Render(c.outfit, out);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    std::ifstream in(out);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "earlier picture");
  }
  // The code is one that renders above, so the refusal comes from the absent --out.
  auto noOut = engine::testing::RunGameProcess(std::string(DRESSUP_BINARY) + " --render-outfit " + kCode);
  EXPECT_EQ(noOut.code, 2);
  EXPECT_NE(noOut.out.find("--render-outfit OUTFIT and --out FILE go together"), std::string::npos) << noOut.out;
}

}  // namespace
