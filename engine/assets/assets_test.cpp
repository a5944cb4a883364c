// The asset store against a small assets folder made for the test.
#include "engine/assets/assets.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

int enables = 0;

class Palette : public DataAsset {
  DRESSUP_OBJECT(Palette, DataAsset)

 public:
  std::vector<Color> colors;
  // Refers to its own class, so the store has to resolve a reference while the owner is still
  // loading.
  Handle<Palette> fallback;
  void OnEnable() override { ++enables; }
  static void Reflect(TypeBuilder<Palette>& t) { t.Field("colors", &Palette::colors).Field("fallback", &Palette::fallback); }
};
class WarmPalette : public Palette {
  DRESSUP_OBJECT(WarmPalette, Palette)
};

class AssetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The registry outlives the fixture, so the types are registered only if absent.
    if (!TypeRegistry::Get().Find("test.Palette")) {
      Register<Palette>("test.Palette");
      Register<WarmPalette>("test.WarmPalette");
    }
  }
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    root = fs::temp_directory_path() / ("assets-test-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data" / "palettes");
    fs::create_directories(root / "lang");
    fs::create_directories(root / "templates");
    // Writes one colour as text and one as an array, so both forms are read; the red and green
    // expected in the first test come from here.
    Write("data/palettes/basic.json",
          R"({"type": "test.Palette", "name": "Basic", "colors": ["#FF0000", [0, 1, 0, 1]], "fallback": {"asset": "Sun"}})");
    // Sun gives its type as "WarmPalette" without the "test." prefix, so loading it also depends
    // on the registry accepting the short name.
    Write("data/palettes/family.json",
          R"({"assets": [{"type": "WarmPalette", "name": "Sun"}, {"type": "test.Palette", "name": "Night"}]})");
    Write("data/broken.json", "{ nope");
    Write("lang/table.csv", "key,en\nhello,Hello\n");
    Write("templates/Row.json", R"({"name": "Row", "children": [{"name": "Label"}]})");
    // Clear drops the objects and SetRoot the index; either alone would leave something of the
    // previous test behind.
    Assets::Clear();
    Assets::SetRoot(root);
    enables = 0;
  }
  void TearDown() override {
    Assets::Clear();
    Assets::SetRoot(DRESSUP_SOURCE_DIR "/assets");
    fs::remove_all(root);
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  fs::path root;
};

TEST_F(AssetsTest, DataAssetsLoadOnceWithReferencesAndEnableHooks) {
  auto* basic = Assets::Load<Palette>("Basic");
  ASSERT_NE(basic, nullptr);
  ASSERT_EQ(basic->colors.size(), 2u);
  EXPECT_FLOAT_EQ(basic->colors[0].r, 1);
  EXPECT_FLOAT_EQ(basic->colors[1].g, 1);
  ASSERT_TRUE(basic->fallback);
  EXPECT_EQ(basic->fallback->name(), "Sun");
  EXPECT_NE(dynamic_cast<WarmPalette*>(basic->fallback.get()), nullptr);
  EXPECT_EQ(Assets::Load<Palette>("Basic"), basic) << "the same object the second time";
  // Loading Basic pulled in Sun through fallback. Night is still unloaded, and LoadAll below makes
  // its hook the third.
  EXPECT_EQ(enables, 2);  // Basic and Sun
  auto all = Assets::LoadAll<Palette>();
  EXPECT_EQ(all.size(), 3u);
  EXPECT_EQ(enables, 3) << "each enable hook runs once";
  EXPECT_EQ(Assets::LoadAll<WarmPalette>().size(), 1u) << "derived classes only when asked for";
  EXPECT_EQ(Assets::Load<WarmPalette>("Night"), nullptr) << "a name of the wrong class is not found";
  auto* made = Assets::Create<Palette>("Runtime");
  EXPECT_EQ(enables, 4);
  EXPECT_EQ(Assets::Load<Palette>("Runtime"), made);
  // Basic, Sun, Night and Runtime.
  EXPECT_EQ(Object::FindObjectsOfTypeAll<Palette>().size(), 4u);
}

TEST_F(AssetsTest, FileResourcesAndTemplatesByName) {
  auto* table = Assets::Load<TextAsset>("table");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->text, "key,en\nhello,Hello\n");
  // The name "lang/table" is new to the store, so this is answered through the table of files
  // already loaded.
  EXPECT_EQ(Assets::Load<TextAsset>("lang/table"), table) << "by path below the root too";
  EXPECT_EQ(Assets::Load<TextAsset>("missing"), nullptr);
  GameObject* row = Assets::LoadTemplate("Row");
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->activeInHierarchy()) << "templates never wake";
  EXPECT_EQ(Assets::LoadTemplate("Row"), row);
  EXPECT_EQ(Assets::LoadTemplate("Nope"), nullptr);
  Scene scene("t");
  ScopedScene use(scene);
  GameObject* clone = scene.Instantiate(*row);
  EXPECT_TRUE(clone->activeInHierarchy());
  EXPECT_NE(clone->Find("Label"), nullptr);
}

TEST_F(AssetsTest, EachDataFileIsParsedOnceWhateverTheNumberOfAssetsInIt) {
  std::string many = R"({"assets": [)";
  for (int i = 0; i < 40; ++i) many += std::string(i ? "," : "") + R"({"type": "test.Palette", "name": "P)" + std::to_string(i) + "\"}";
  // Must be written before the first Load, which indexes the folder once and would not see a later
  // file.
  Write("data/palettes/many.json", many + "]}");
  // The counter runs for the whole process, so only the difference means anything.
  const auto before = Assets::dataFileParses();
  for (int i = 0; i < 40; ++i) ASSERT_NE(Assets::Load<Palette>("P" + std::to_string(i)), nullptr);
  // P0 to P39 plus Basic, Sun and Night.
  EXPECT_EQ(Assets::LoadAll<Palette>().size(), 43u);
  // basic.json, family.json, many.json and the broken file: four files, four parses.
  EXPECT_EQ(Assets::dataFileParses() - before, 4u);
}

}  // namespace
}  // namespace engine
