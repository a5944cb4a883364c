// Keeping the look: the stored outfit text, checked against the avatar it is shown on, and the
// store-before-every-save / restore-at-start round trip.
#include "avatar/girl_outfit_keeper.h"

#include <gtest/gtest.h>

#include "avatar/avatar_test_util.h"
#include "avatar/girl_data_child_selector.h"
#include "avatar/girl_viewer.h"
#include "db/database.h"
#include "engine/assets/assets.h"
#include "vars/v_string_value.h"

namespace Loom::Avatar {
namespace {

const KnownLooks kKnown = {
    {"Body", {"Woman1", "Woman2"}}, {"Hair", {"Hair1", "Hair2"}}, {"Top", {"none", "TopTee", "TopBlouse"}}};

struct Case {
  const char* what;
  std::string text;
  bool readable;
  std::vector<std::pair<std::string, std::string>> expect;  // entries that must hold
  std::vector<std::string> absent;                          // keys that must be gone
  std::size_t warnings;
};

TEST(RestoreOutfitTest, MendsWhatThisAvatarCannotShow) {
  const Case cases[] = {
      {"a saved outfit comes back as it was, colour included",
       R"({"dic":{"Body":"Woman2","Hair":"Hair2","Top":"TopBlouse","Top_color":"#FF0000FF"}})",
       true,
       {{"Body", "Woman2"}, {"Hair", "Hair2"}, {"Top", "TopBlouse"}, {"Top_color", "#FF0000FF"}},
       {},
       43},  // the 43 parts this short text lacks are filled (and said so)
      {"an unknown item falls back to the part's default",
       R"({"dic":{"Body":"Woman2","Hair":"Hair9","Top":"TopGone"}})",
       true,
       {{"Hair", "Hair2"}, {"Top", "none"}},
       {},
       2 + 43},
      {"a colour that does not read and a key that is no part are dropped",
       R"({"dic":{"Top":"TopTee","Top_color":"crimson-ish","Wings":"x"}})",
       true,
       {{"Top", "TopTee"}},
       {"Top_color", "Wings"},
       2 + 45},
      {"a part with no selector here keeps its stored value", R"({"dic":{"Shoes":"ShoesBoot"}})", true,
       {{"Shoes", "ShoesBoot"}}, {}, 45},
      {"not JSON", "Woman1;Hair1", false, {}, {}, 0},
      {"JSON but no outfit", R"({"Body":"Woman1"})", false, {}, {}, 0},
      {"dic is not an object", R"({"dic":["Body","Woman1"]})", false, {}, {}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> warnings;
    auto out = RestoreOutfit(c.text, kKnown, warnings);
    ASSERT_EQ(out != nullptr, c.readable) << c.what;
    if (!out) continue;
    EXPECT_EQ(warnings.size(), c.warnings) << c.what;
    for (const auto& [k, v] : c.expect) EXPECT_EQ(out->dic.contains(k) ? out->Get(k) : "<missing>", v) << c.what << ": " << k;
    for (const auto& k : c.absent) EXPECT_FALSE(out->dic.contains(k)) << c.what << ": " << k;
    for (std::string_view part : GirlData::PartNames()) EXPECT_TRUE(out->Has(part)) << c.what << ": " << part;
  }
}

TEST(RestoreOutfitTest, KeepsTheStoredOrder) {
  // The serial form is compared as text (shared designs), so a restored outfit must write
  // exactly what was stored.
  auto outfit = GirlData::Default();
  outfit->Set("Top", "TopTee");
  outfit->Set("Top_color", "#11223344");
  std::vector<std::string> warnings;
  auto back = RestoreOutfit(outfit->Serialize(), {}, warnings);
  ASSERT_TRUE(back);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(back->Serialize(), outfit->Serialize());
}

struct KeeperTest : ::testing::Test, testing::SceneFixture {
  VAR::V_StringValue* storage = nullptr;
  engine::GameObject* avatar = nullptr;

  void SetUp() override {
    storage = engine::Assets::Create<VAR::V_StringValue>("KeptOutfit" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
  }
  // The avatar as a scene builds it: a viewer with a Top selector and the keeper.
  GirlOutfitKeeper* Build() {
    avatar = engine::GameObject::Create("Avatar");
    auto* top = engine::GameObject::Create("Top", avatar);
    top->AddComponent<GirlDataChildSelector>()->property = "Top";
    for (const char* look : {"none", "TopTee", "TopBlouse"}) engine::GameObject::Create(look, top);
    avatar->AddComponent<GirlViewer>();
    auto* keeper = avatar->AddComponent<GirlOutfitKeeper>();
    keeper->storage = storage;
    return keeper;
  }
};

TEST_F(KeeperTest, EverySaveStoresTheLookAndTheNextStartShowsIt) {
  Build();
  Step(0.016);
  GirlViewer::Instance()->Change("Top", "TopBlouse");
  GirlViewer::Instance()->WriteDirect("Top_color", "#FF0000FF");
  const std::string worn = GirlViewer::Instance()->current->Serialize();
  DB::Database::Save();
  EXPECT_EQ(storage->Value, worn);

  // A new session: the scene is built again and starts with the stored look, one history step.
  scene.Destroy(avatar);
  Step(0.016);
  Build();
  Step(0.016);
  GirlViewer* viewer = GirlViewer::Instance();
  EXPECT_EQ(viewer->current->Serialize(), worn);
  EXPECT_EQ(viewer->history.size(), 1u);
  EXPECT_TRUE(avatar->Find("Top")->Find("TopBlouse")->activeSelf());
}

TEST_F(KeeperTest, AStoredTextThatIsNoOutfitLeavesTheDefaultLookAndIsKept) {
  storage->Value = "not an outfit";
  testing::LogRecorder log;
  Build();
  Step(0.016);
  EXPECT_EQ(*GirlViewer::Instance()->current, *GirlData::Default());
  EXPECT_TRUE(log.HasContaining("the stored outfit is not a saved outfit"));
  EXPECT_EQ(storage->Value, "not an outfit");  // until a save replaces it
}

}  // namespace
}  // namespace Loom::Avatar
