// Design sharing from the game's side against the reference server: publish, load the outfit
// as another player, like twice (counted once), unlike, a removal by someone else (refused)
// and by the publisher (the list renumbers), a random profile; and the outfit-set achievements.
#include "sharing/girl_server_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "avatar/girl_viewer.h"
#include "avatar/register_types.h"
#include "backend/backend_test_fixture.h"
#include "db/database.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "market/inventory.h"
#include "market/inventory_controller.h"
#include "market/item.h"
#include "market/item_instance.h"
#include "market/register_types.h"
#include "sharing/register_types.h"
#include "social/ass_custom.h"
#include "social/client_register_types.h"
#include "social/testing/fake_core.h"

namespace Loom::Sharing {
namespace {

using Avatar::GirlViewer;
using Kestrel::Json;
using Social::ASS_CUSTOM;
using Social::ASSProfile;
using namespace std::chrono_literals;

std::string Unique(const std::string& stem) {
  static std::mt19937 rng{std::random_device{}()};
  static int n = 0;
  return stem + std::to_string(++n) + "x" + std::to_string(rng() % 100000);
}

void RegisterTypes() {
  MKT::RegisterMarketTypes();
  Avatar::RegisterAvatarTypes();
  Social::RegisterSocialClientTypes();
  RegisterSharingTypes();
}

class DesignSharing : public Kestrel::testing::BackendServerTest {
 protected:
  ASS_CUSTOM* client = nullptr;
  GirlServerManager* server = nullptr;

  void SetUp() override {
    BackendServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    RegisterTypes();
    client = MakeClient<ASS_CUSTOM>("Social", 5, true);
    client->game_id = "dress-game";
    client->showLoginScreenWhenCannotAuth = false;
    client->gameObject().SetActive(true);
    auto* avatar = MakeObject("Avatar", false);
    avatar->AddComponent<GirlViewer>();
    server = MakeObject("Design", false)->AddComponent<GirlServerManager>();
    GirlServerManager::thumbnailRenderer.clear();  // the thumbnail test turns it on
    ASSERT_TRUE(WaitConnected(*client));
  }

  std::string NewPlayer() {
    const std::string user = Unique("des");
    std::optional<bool> done;
    client->Register(user, "pass-" + user, "Name " + user, user + "@example.com", [&](bool ok) { done = ok; });
    EXPECT_TRUE(env->TickUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(done.value_or(false)) << "register " << user;
    return user;
  }
  void SignIn(const std::string& user) {
    if (client->auth()) {
      client->Logout();
      env->TickUntil([&] { return !client->auth(); });
      env->TickFor(300ms);  // the old key's revocation answered
    }
    std::optional<ASSProfile> got;
    client->onProfile.Add([&](bool ok, const ASSProfile& p) {
      if (ok) got = p;
    });
    client->Login(user, "pass-" + user);
    ASSERT_TRUE(env->TickUntil([&] { return got.has_value(); })) << "sign in " << user;
    ASSERT_EQ(got->username, user);
  }
  // Runs an operation with a result callback to its answer.
  std::optional<bool> Run(const std::function<void(GirlServerManager::ResultFn)>& op) {
    std::optional<bool> result;
    int calls = 0;
    op([&](bool ok) {
      ++calls;
      result = ok;
    });
    env->TickUntil([&] { return result.has_value(); });
    env->TickFor(50ms);  // a second call would show here
    EXPECT_LE(calls, 1);
    return result;
  }
  // The log so far, for a failure's message.
  std::string Lines() const {
    std::string out;
    for (const auto& m : log->Messages()) out += m.text.substr(0, 300) + "\n";
    return out;
  }
  // The player's outfit list as the profile shows it.
  Json Combines(const std::string& user) {
    auto r = Http(*client, [&](Kestrel::RequestCallback cb) {
      client->StoreRequest("/store-api/client/profile/get", Json{{"username", user}}, std::move(cb));
    });
    if (!r || r->error()) return {};
    return r->json()["games"]["dress-game"]["combines"];
  }
};

TEST_F(DesignSharing, PublishLoadLikeUnlikeAndRemove) {
  const std::string ada = NewPlayer();
  const std::string bea = NewPlayer();
  SignIn(ada);
  GirlViewer& viewer = *GirlViewer::Instance();
  viewer.Change("Top", "TopTee");
  viewer.Change("Bottom", "BottomJeans");
  const std::string published = viewer.current->Serialize();
  ASSERT_EQ(Run([&](auto cb) { server->SendCurrent(cb); }), true);
  viewer.Change("Top", "TopBlouse");
  ASSERT_EQ(Run([&](auto cb) { server->SendCurrent(cb); }), true);
  Json list = Combines(ada);
  ASSERT_EQ(list["length"], 2) << list.dump();

  // Another player loads the first one: the avatar shows it, her own look stays.
  SignIn(bea);
  viewer.Redesign();
  const std::string own = viewer.current->Serialize();
  server->selectedCombineId = list["0"].get<std::string>();
  ASSERT_EQ(Run([&](auto cb) { server->LoadSelected(cb); }), true) << Lines();
  ASSERT_TRUE(viewer.cache);
  EXPECT_TRUE(viewer.showCache);
  EXPECT_EQ(viewer.cache->Serialize(), published);
  EXPECT_EQ(viewer.current->Serialize(), own);
  EXPECT_EQ(server->combine_data["username"], ada);
  EXPECT_EQ(server->combine_data["like_count"], 0);

  // Liked twice: counted once; unliked: gone.
  EXPECT_EQ(Run([&](auto cb) { server->LikeSelected(cb); }), true);
  EXPECT_EQ(Run([&](auto cb) { server->LikeSelected(cb); }), true);
  ASSERT_EQ(Run([&](auto cb) { server->LoadSelected(cb); }), true);
  EXPECT_EQ(server->combine_data["like_count"], 1);
  EXPECT_TRUE(server->combine_data["likers"].contains(bea)) << server->combine_data.dump();
  EXPECT_EQ(Run([&](auto cb) { server->UnlikeSelected(cb); }), true);
  ASSERT_EQ(Run([&](auto cb) { server->LoadSelected(cb); }), true);
  EXPECT_EQ(server->combine_data["like_count"], 0);

  // Not hers to remove: refused, logged as an error, nothing changes.
  EXPECT_EQ(Run([&](auto cb) { server->RemoveSelected(cb); }), false);
  EXPECT_EQ(log->Count(engine::LogType::Error, "only the publisher may remove this outfit"), 1);
  EXPECT_EQ(Combines(ada)["length"], 2);

  // The publisher removes it: the other one becomes number 0.
  SignIn(ada);
  const std::string second = list["1"].get<std::string>();
  EXPECT_EQ(Run([&](auto cb) { server->RemoveSelected(cb); }), true);
  Json after = Combines(ada);
  EXPECT_EQ(after["length"], 1);
  EXPECT_EQ(after["0"], second);
  // Loading the removed one fails (twice false: both requests fail), the viewer keeps its look.
  const std::string shown = viewer.cache->Serialize();
  int falses = 0;
  server->LoadSelected([&](bool ok) { falses += ok ? 100 : 1; });
  env->TickUntil([&] { return falses >= 2; });
  env->TickFor(50ms);
  EXPECT_EQ(falses, 2);
  EXPECT_EQ(viewer.cache->Serialize(), shown);
}

// After publishing, the game draws the look with its own binary and uploads the picture.
TEST_F(DesignSharing, APublishedOutfitGetsItsThumbnail) {
  GirlServerManager::thumbnailRenderer = DRESSUP_BINARY;
  const std::string ada = NewPlayer();
  SignIn(ada);
  GirlViewer::Instance()->Change("Top", "TopTee");
  ASSERT_EQ(Run([&](auto cb) { server->SendCurrent(cb); }), true);
  const std::string id = Combines(ada)["0"].get<std::string>();
  ASSERT_TRUE(env->TickUntil(
      [&] { return log->Count(engine::LogType::Info, "GirlServerManager: thumbnail of " + id + " uploaded") > 0; },
      30s))
      << Lines();
  auto got = Http(*client, [&](Kestrel::RequestCallback cb) {
    client->StoreRequest("/dressup/combine/get", Json{{"id", id}}, std::move(cb));
  });
  ASSERT_TRUE(got && !got->error());
  const std::string address = got->json().value("thumbnail", "");
  ASSERT_FALSE(address.empty()) << got->text();
  auto png = Http(*client, [&](Kestrel::RequestCallback cb) { client->request("/" + address, std::move(cb)); });
  ASSERT_TRUE(png && !png->error());
  const std::string bytes = png->text();
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  EXPECT_EQ(be32(16), 256);
  EXPECT_EQ(be32(20), 256);
  GirlServerManager::thumbnailRenderer.clear();
}

TEST_F(DesignSharing, ARandomProfileIsAnotherPlayerWithOutfits) {
  const std::string ada = NewPlayer();
  SignIn(ada);
  ASSERT_EQ(Run([&](auto cb) { server->SendCurrent(cb); }), true);
  const std::string bea = NewPlayer();
  SignIn(bea);
  GirlServerManager::loadingRandom = false;
  ASS_CUSTOM::shownProfileUsername.clear();
  server->LoadRandomCombine();
  ASSERT_TRUE(env->TickUntil([&] { return GirlServerManager::loadingRandom; }));
  EXPECT_EQ(server->maxTry, 0);
  // The profile asked for is some other player who has published (any of the suite's).
  ASSERT_TRUE(env->TickUntil([&] { return !ASS_CUSTOM::shownProfileUsername.empty(); }));
  EXPECT_NE(ASS_CUSTOM::shownProfileUsername, bea);
  GirlServerManager::loadingRandom = false;
}

// The style points the server derives (a like from another player) reach the inventory as
// one stack of exactly that many.
TEST_F(DesignSharing, StylePointsFromTheProfileReplaceTheInventorysStack) {
  auto* def = MKT::MKT_Item::Find("StylePoint");
  if (!def) {
    def = engine::Assets::Create<MKT::MKT_Item>("StylePoint");
    def->isCountable = true;
    def->isVirtualOrCurrency = true;
  }
  auto record = std::make_shared<MKT::InventoryDefault>();
  record->name = "Inventory";
  record->_inventory = engine::Assets::Create<MKT::MKT_Inventory>(Unique("SPInventory"));
  record->inventoryController = engine::Assets::Create<MKT::MKT_StandartInventoryController>(Unique("SPController"));
  DB::Database::Instance()->MKT_inventories.push_back(record);
  record->Add(std::make_shared<MKT::MKT_ItemCountable>(def, 80));

  const std::string ada = NewPlayer();
  const std::string bea = NewPlayer();
  SignIn(ada);
  ASSERT_EQ(Run([&](auto cb) { server->SendCurrent(cb); }), true);
  server->selectedCombineId = Combines(ada)["0"].get<std::string>();
  SignIn(bea);
  ASSERT_EQ(Run([&](auto cb) { server->LikeSelected(cb); }), true);
  SignIn(ada);
  // One like from another player (10) and one published outfit (2), as the profile says.
  auto score = [&] {
    std::lock_guard lock(client->recordsLock);
    const Json& p = client->jsonProfile;
    return p.is_object() && p.contains("playing") ? p["playing"]["dress-game"].value("score", -1.0) : -1.0;
  };
  ASSERT_TRUE(env->TickUntil([&] { return score() == 12; })) << client->jsonProfile.dump();
  server->SetSP2Inventory();
  const MKT::MKT_ItemType type(def);
  EXPECT_EQ(record->Count(type), 12);
  int stacks = 0;
  for (const auto& item : record->GetAllItems())
    if (item && item->IsCountable() && item->type && item->type->Is(def)) ++stacks;
  EXPECT_EQ(stacks, 1);
  server->SetSP2Inventory();  // already equal: nothing changes
  EXPECT_EQ(record->Count(type), 12);
}

// Without any other publisher the server answers with the player's own name: ten tries, then
// the search stops quietly; the next call starts a new search of ten.
TEST_F(DesignSharing, ARandomSearchWithoutOtherPublishersStopsAfterTenTries) {
  // A fresh server: every player of the other tests has published.
  ASSERT_TRUE(server_->Restart()) << server_->Error();
  ASSERT_TRUE(WaitConnected(*client));
  const std::string lone = NewPlayer();
  SignIn(lone);
  GirlServerManager::loadingRandom = false;
  server->LoadRandomCombine();
  ASSERT_TRUE(env->TickUntil([&] {
    return log->Count(engine::LogType::Info, "GirlServerManager: no other player with outfits found") > 0;
  })) << Lines();
  EXPECT_EQ(server->maxTry, 0);
  EXPECT_FALSE(GirlServerManager::loadingRandom);
  EXPECT_EQ(log->Count(engine::LogType::Info, "REQUEST : " + HttpUrl() + "/store-api/client/profile/random"), 10);
}

// The outfit-set achievements, through the social client interface.
struct TrueCombine : ::testing::Test {
  engine::Scene scene{"TrueCombine"};
  engine::ScopedScene current{scene};
  std::shared_ptr<::testing::NiceMock<Social::testing::FakeCore>> core =
      std::make_shared<::testing::NiceMock<Social::testing::FakeCore>>();
  GirlViewer* viewer = nullptr;
  GirlServerManager* server = nullptr;
  void SetUp() override {
    RegisterTypes();
    Social::ASS::core = core;
    viewer = engine::GameObject::Create("Avatar")->AddComponent<GirlViewer>();
    server = engine::GameObject::Create("Design")->AddComponent<GirlServerManager>();
  }
  void TearDown() override { Social::ASS::core = nullptr; }
};

TEST_F(TrueCombine, OnlyAFullSetOpensItsAchievement) {
  using ::testing::_;
  const struct {
    const char* top;
    const char* bottom;
    const char* shoes;
    std::vector<std::string> opened;
  } cases[] = {
      {"TopK k3-a", "Bk3-b", "Sk3-c", {"ach_firsttruecombine", "ach_truecombine3"}},
      {"Tk3-a", "Bk3-b", "Sk2-c", {}},
      {"Tk10-a", "Bk10-b", "Sk10-c", {"ach_firsttruecombine", "ach_truecombine10"}},    // k1- is no part of k10-
      {"Tk1-k2-", "Bk2-k1-", "Sk1-k2-", {"ach_firsttruecombine", "ach_truecombine1"}},  // the first n only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    std::vector<std::string> opened;
    ON_CALL(*core, OpenAchievement(_, _)).WillByDefault([&](const std::string& id, Social::ASS::ResultCallback) {
      opened.push_back(id);
    });
    viewer->Change("Top", c.top);
    viewer->Change("Bottom", c.bottom);
    viewer->Change("Shoes", c.shoes);
    server->CheckTrueCombine();
    EXPECT_EQ(opened, c.opened);
  }
}

TEST_F(TrueCombine, TheTenthOpenSetOpensTheFullCollection) {
  using ::testing::_;
  std::vector<std::string> opened;
  std::vector<Social::ASSAchievement> held;
  for (int n = 1; n <= 10; ++n) held.push_back({"ach_truecombine" + std::to_string(n), "", "", "10", n != 4});
  ON_CALL(*core, OpenAchievement(_, _)).WillByDefault([&](const std::string& id, Social::ASS::ResultCallback cb) {
    opened.push_back(id);
    if (!cb.empty()) cb(true);
  });
  ON_CALL(*core, LoadAchievements(_, _)).WillByDefault([&](Social::ASS::AchievementsCallback cb, const std::string&) {
    cb(Social::MakeList(held));
  });
  viewer->Change("Top", "Tk4-");
  viewer->Change("Bottom", "Bk4-");
  viewer->Change("Shoes", "Sk4-");
  server->CheckTrueCombine();
  EXPECT_EQ(opened, (std::vector<std::string>{"ach_firsttruecombine", "ach_truecombine4"}));  // nine open
  held[3].open = true;
  opened.clear();
  server->CheckTrueCombine();
  EXPECT_EQ(opened, (std::vector<std::string>{"ach_firsttruecombine", "ach_truecombine4", "ach_fullcomplete"}));
}

TEST_F(TrueCombine, WithoutASocialClientItSaysSo) {
  Social::ASS::core = nullptr;
  engine::net::testing::LogCapture log;
  server->CheckTrueCombine();
  EXPECT_TRUE(log.WaitFor(engine::LogType::Warning, "Have not ASS_CUSTOM Instance"));
}

}  // namespace
}  // namespace Loom::Sharing
