// Copy and paste of outfit codes on the dress-up screen: through the clipboard, onto the
// avatar as one undoable step, and refusals that change nothing.
#include "avatar/outfit_code_box.h"

#include <gtest/gtest.h>

#include "avatar/avatar_test_util.h"
#include "avatar/bullet_sink.h"
#include "avatar/girl_data_child_selector.h"
#include "avatar/girl_outfit_keeper.h"
#include "avatar/girl_viewer.h"
#include "avatar/outfit_code.h"
#include "engine/assets/assets.h"
#include "engine/platform/clipboard.h"
#include "vars/v_string_value.h"

namespace Loom::Avatar {
namespace {

// A small scene for each test: an avatar whose one selector, "Top", knows three looks, a keeper
// with its own storage, and a box. Clipboard and bullets are replaced by ones the tests can read.
struct OutfitCodeBoxTest : ::testing::Test, testing::SceneFixture {
  engine::GameObject* avatar = nullptr;
  OutfitCodeBox* box = nullptr;
  engine::MemoryClipboard* clipboard = nullptr;
  std::vector<std::string> bullets;

  void SetUp() override {
    auto c = std::make_unique<engine::MemoryClipboard>();
    // The pointer is taken before the move, so that tests can still set and read the text once the
    // clipboard service owns the object.
    clipboard = c.get();
    engine::Clipboard::Use(std::move(c));
    // The sink captures this fixture, so TearDown has to replace it before the fixture is gone.
    SetBulletSink([this](const std::string& b) { bullets.push_back(b); });
    avatar = engine::GameObject::Create("Avatar");
    auto* top = engine::GameObject::Create("Top", avatar);
    top->AddComponent<GirlDataChildSelector>()->property = "Top";
    for (const char* look : {"none", "TopTee", "TopBlouse"}) engine::GameObject::Create(look, top);
    avatar->AddComponent<GirlViewer>();
    auto* keeper = avatar->AddComponent<GirlOutfitKeeper>();
    // The fixture's address in the name keeps this asset apart from that of any other fixture
    // alive at the same time.
    keeper->storage = engine::Assets::Create<VAR::V_StringValue>(
        "CodeBoxOutfit" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    box = engine::GameObject::Create("Codes")->AddComponent<OutfitCodeBox>();
    Step(0.016);
  }
  void TearDown() override {
    SetBulletSink({});
    engine::Clipboard::Use(nullptr);
    // The pending text is static and would otherwise carry over into the next test.
    OutfitCodeBox::SetPending({});
  }
  GirlViewer& viewer() { return *GirlViewer::Instance(); }
  // The code of the default outfit with these changes, made by the real encoder. A change that
  // equals a part's default leaves no entry in the code.
  std::string CodeOf(std::vector<std::pair<std::string, std::string>> changes) {
    auto o = GirlData::Default();
    for (auto& [k, v] : changes) o->Set(k, v);
    return OutfitCode::Encode(*o).code;
  }
  bool BulletSaid(const std::string& kind, const std::string& words) const {
    for (const auto& b : bullets)
      if (b.rfind(kind + " ", 0) == 0 && b.find(words) != std::string::npos) return true;
    return false;
  }
};

TEST_F(OutfitCodeBoxTest, CopyPutsTheWornLookOnTheClipboard) {
  viewer().Change("Top", "TopBlouse");
  viewer().WriteDirect("Top_color", "#FF0000FF");
  ASSERT_TRUE(box->CopyCode());
  ASSERT_TRUE(clipboard->text);
  auto dec = OutfitCode::Decode(*clipboard->text);
  ASSERT_TRUE(dec) << dec.error;
  // Comparing the serialized outfits covers the whole look, including parts the test did not
  // touch.
  EXPECT_EQ(dec.outfit->Serialize(), viewer().current->Serialize());
  EXPECT_TRUE(BulletSaid("MessageBoxSuccess", "Outfit code copied"));
}

TEST_F(OutfitCodeBoxTest, PasteWearsTheLookAsOneUndoableStep) {
  viewer().Change("Top", "TopTee");
  Step(1);
  const std::string before = viewer().current->Serialize();
  // The link form is used here, so the removal of the prefix is tested along with the paste.
  clipboard->text = "dressup://outfit/" + CodeOf({{"Top", "TopBlouse"}, {"Top_color", "#00FF00FF"}});
  ASSERT_TRUE(box->PasteCode());
  EXPECT_EQ(viewer().current->Get("Top"), "TopBlouse");
  EXPECT_EQ(viewer().current->Get("Top_color"), "#00FF00FF");
  EXPECT_FALSE(viewer().showCache);  // the player's own look, so the cart can be built from it
  EXPECT_TRUE(avatar->Find("Top")->Find("TopBlouse")->activeSelf());
  EXPECT_FALSE(avatar->Find("Top")->Find("TopTee")->activeSelf());
  EXPECT_TRUE(BulletSaid("MessageBoxSuccess", "the look is on"));
  // One step back must restore the exact earlier outfit, although the paste changed both the top
  // and its colour. Two history entries would leave one of the changes in place.
  viewer().HistoryBack();
  EXPECT_EQ(viewer().current->Serialize(), before);
  viewer().HistoryNext();
  EXPECT_EQ(viewer().current->Get("Top"), "TopBlouse");
}

TEST_F(OutfitCodeBoxTest, PiecesThisGameDoesNotHaveAreLeftOut) {
  // Leaving pieces out is no refusal: Import still returns true, and the difference shows in the
  // kind of banner.
  ASSERT_TRUE(box->Import(CodeOf({{"Top", "TopFromTheFuture"}, {"Bag", "BagNoSelectorHere"}})));
  EXPECT_EQ(viewer().current->Get("Top"), "none");               // the part's default
  EXPECT_EQ(viewer().current->Get("Bag"), "BagNoSelectorHere");  // no selector here to judge it
  EXPECT_TRUE(BulletSaid("MessageBoxWarning", "left out"));
}

TEST_F(OutfitCodeBoxTest, ARefusedPasteChangesNothing) {
  viewer().Change("Top", "TopTee");
  std::string damaged = CodeOf({{"Top", "TopBlouse"}});
  // Swapping one letter for another of the alphabet keeps the text readable as base64url, so the
  // checksum has to catch it. The third character lies behind the version byte, which stays as it
  // was.
  damaged[2] = damaged[2] == 'A' ? 'B' : 'A';
  // Each case is meant to stop at a different check, and the words of the banner tell which one it
  // was.
  const struct {
    const char* name;
    std::optional<std::string> clip;
    const char* says;
  } cases[] = {
      {"nothing on the clipboard", std::nullopt, "Copy an outfit code first"},
      {"garbage", std::string("my password is hunter2"), "not an outfit code"},
      {"a damaged code", damaged, "checksum"},
      {"a code of a newer game", std::string("AjwMjqE"), "newer version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bullets.clear();
    clipboard->text = c.clip;
    const std::string before = viewer().current->Serialize();
    // The outfit alone would not show a step that was added without changing anything, so the
    // length of the history is compared too.
    const auto steps = viewer().history.size();
    testing::LogRecorder log;
    EXPECT_FALSE(box->PasteCode());
    EXPECT_EQ(viewer().current->Serialize(), before);
    EXPECT_EQ(viewer().history.size(), steps);
    EXPECT_TRUE(BulletSaid("MessageBoxWarning", c.says));
    EXPECT_FALSE(log.HasContaining("hunter2"));  // a paste is not logged: it may be anything
  }
}

TEST_F(OutfitCodeBoxTest, ALinkFromTheCommandLineIsWornOnTheFirstFrame) {
  // SetUp has already run a step with nothing pending, so the link is picked up by the step that
  // follows.
  OutfitCodeBox::SetPending(OutfitCode::Link(CodeOf({{"Top", "TopBlouse"}})));
  Step(0.016);
  EXPECT_EQ(viewer().current->Get("Top"), "TopBlouse");
  // An emptied pending text means later frames will not put the look on again over the player's
  // changes.
  EXPECT_TRUE(OutfitCodeBox::Pending().empty());
}

}  // namespace
}  // namespace Loom::Avatar
