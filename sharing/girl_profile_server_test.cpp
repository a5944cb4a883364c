// The design panel against the reference server: another player's outfits on her profile, a
// like that turns the button into "unlike" and lists the liker, the delete button only on the
// player's own outfits, a delete that reopens her own profile with the list renumbered; a like
// on a deleted outfit and a publish while signed out are refused and change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <set>
#include <random>

#include "avatar/bullet_sink.h"
#include "avatar/girl_viewer.h"
#include "avatar/register_types.h"
#include "backend/backend_test_fixture.h"
#include "engine/core/game_object.h"
#include "engine/net/testing/raw_peer.h"
#include "engine/reflect/registry.h"
#include "market/register_types.h"
#include "monetisation/achievement_reward_manager.h"
#include "monetisation/register_types.h"
#include "sharing/design_panel_test_util.h"
#include "sharing/girl_profile_manager.h"
#include "sharing/publish_button.h"
#include "sharing/register_types.h"
#include "social/ass_custom.h"
#include "social/client_register_types.h"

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
  return stem + std::to_string(++n) + "y" + std::to_string(rng() % 100000);
}

class DesignProfile : public Kestrel::testing::BackendServerTest {
 protected:
  ASS_CUSTOM* client = nullptr;
  GirlServerManager* server = nullptr;
  GirlProfileManager* panel = nullptr;
  std::vector<std::string> bullets;

  void SetUp() override {
    BackendServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    MKT::RegisterMarketTypes();
    Avatar::RegisterAvatarTypes();
    Social::RegisterSocialClientTypes();
    Rewards::RegisterMonetisationTypes();
    RegisterSharingTypes();
    Avatar::SetBulletSink([this](const std::string& b) { bullets.push_back(b); });
    client = MakeClient<ASS_CUSTOM>("Social", 5, true);
    client->game_id = "dress-game";
    client->showLoginScreenWhenCannotAuth = false;
    client->gameObject().SetActive(true);
    MakeObject("Avatar", false)->AddComponent<GirlViewer>();
    server = MakeObject("Design", false)->AddComponent<GirlServerManager>();
    GirlServerManager::thumbnailRenderer.clear();  // no thumbnails drawn here
    panel = testing::BuildPanel(server);
    client->profileViewer = &panel->gameObject();
    GirlServerManager::loadingRandom = false;
    ASSERT_TRUE(WaitConnected(*client));
  }
  void TearDown() override {
    Avatar::SetBulletSink({});
    ASS_CUSTOM::shownProfileUsername.clear();
    ASS_CUSTOM::shownProfileData = Json();
    BackendServerTest::TearDown();
  }

  std::string NewPlayer() {
    const std::string user = Unique("prof");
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
      env->TickFor(300ms);
    }
    std::optional<ASSProfile> got;
    client->onProfile.Add([&](bool ok, const ASSProfile& p) {
      if (ok) got = p;
    });
    client->Login(user, "pass-" + user);
    ASSERT_TRUE(env->TickUntil([&] { return got.has_value(); })) << "sign in " << user;
  }
  std::optional<bool> Run(const std::function<void(GirlServerManager::ResultFn)>& op) {
    std::optional<bool> result;
    op([&](bool ok) { result = ok; });
    env->TickUntil([&] { return result.has_value(); });
    return result;
  }
  // Opens `user`'s profile the way the social screens do; the panel (the profile screen here)
  // is shown on the answer and settles once its outfit has loaded.
  void Open(const std::string& user) {
    panel->gameObject().SetActive(false);
    ASS_CUSTOM::shownProfileUsername.clear();
    client->ShowUserProfile(user);
    ASSERT_TRUE(env->TickUntil([&] { return ASS_CUSTOM::shownProfileUsername == user; }));
    ASSERT_TRUE(env->TickUntil([&] { return panel->gameObject().activeSelf() && !panel->loading->activeSelf(); }));
  }
  Json Game() const { return ASS_CUSTOM::shownProfileData["games"]["dress-game"]; }
  static bool Shown(const engine::Handle<engine::GameObject>& o) { return o->activeSelf(); }
};

TEST_F(DesignProfile, LikeUnlikeAndDeleteThroughThePanel) {
  const std::string ada = NewPlayer();
  const std::string bea = NewPlayer();
  SignIn(ada);
  GirlViewer& viewer = *GirlViewer::Instance();
  viewer.Change("Top", "TopTee");
  ASSERT_EQ(Run([&](auto cb) { server->SendCurrent(cb); }), true);
  viewer.Change("Top", "TopBlouse");
  ASSERT_EQ(Run([&](auto cb) { server->SendCurrent(cb); }), true);

  // Bea on Ada's profile: the newest of two, nobody's like yet, not hers to delete.
  SignIn(bea);
  Open(ada);
  ASSERT_EQ(Game()["combines"]["length"], 2) << ASS_CUSTOM::shownProfileData.dump();
  EXPECT_EQ(panel->index, 1);
  EXPECT_EQ(panel->index_text->text(), "2");
  EXPECT_EQ(server->selectedCombineId, Game()["combines"]["1"]);
  EXPECT_EQ(viewer.cache->Get("Top"), "TopBlouse");
  EXPECT_EQ(panel->like_count->text(), "0");
  EXPECT_EQ(panel->totallike_count->text(), "0");
  EXPECT_TRUE(Shown(panel->like));
  EXPECT_FALSE(Shown(panel->unlike));
  EXPECT_FALSE(Shown(panel->trash));
  EXPECT_TRUE(Shown(panel->likers_notFound));
  EXPECT_TRUE(testing::LikerRows(*panel).empty());

  // Her like comes back from the server: "unlike" shows, she is listed with a readable time.
  panel->Like();
  ASSERT_TRUE(env->TickUntil([&] { return Shown(panel->unlike) && !Shown(panel->loading); }));
  EXPECT_FALSE(Shown(panel->like));
  EXPECT_EQ(panel->like_count->text(), "1");
  EXPECT_FALSE(Shown(panel->likers_notFound));
  env->TickFor(100ms);  // rows replaced on a redraw are gone at the end of a frame
  auto rows = testing::LikerRows(*panel);
  ASSERT_EQ(rows.size(), 1u);
  const std::string time = rows[0]->Find("Time")->GetComponent<engine::Text>()->text();
  EXPECT_EQ(time.find("is not a time"), std::string::npos) << time;
  // The display name replaces the placeholder once it arrives.
  EXPECT_TRUE(env->TickUntil([&] {
    auto r = testing::LikerRows(*panel);
    return r.size() == 1 && r[0]->Find("Name")->GetComponent<engine::Text>()->text() == "Name " + bea;
  })) << testing::LikerRows(*panel).size();

  panel->Unlike();
  ASSERT_TRUE(env->TickUntil([&] { return Shown(panel->like) && !Shown(panel->loading); }));
  EXPECT_EQ(panel->like_count->text(), "0");
  EXPECT_FALSE(Shown(panel->unlike));

  // Ada on her own profile: the delete button; deleting reopens her profile, renumbered.
  SignIn(ada);
  Open(ada);
  EXPECT_TRUE(Shown(panel->trash));
  const Json before = Game()["combines"];
  panel->Back();  // the older one
  ASSERT_TRUE(env->TickUntil([&] { return !Shown(panel->loading); }));
  ASSERT_EQ(server->selectedCombineId, before["0"]);
  ASS_CUSTOM::shownProfileUsername.clear();
  panel->Remove();
  ASSERT_TRUE(env->TickUntil([&] { return ASS_CUSTOM::shownProfileUsername == ada; }));
  ASSERT_TRUE(env->TickUntil([&] { return panel->gameObject().activeSelf() && !Shown(panel->loading); }));
  EXPECT_EQ(Game()["combines"]["length"], 1);
  EXPECT_EQ(Game()["combines"]["0"], before["1"]);
  EXPECT_FALSE(Game()["combines"].contains("1"));
  EXPECT_EQ(panel->count, 1);
  EXPECT_EQ(server->selectedCombineId, before["1"]);
}

// Random browsing end to end: the search opens another publisher's profile and the panel shows
// one of that player's outfits on the outfits tab, with the way back to where the player was.
TEST_F(DesignProfile, ARandomVisitShowsAnotherPublishersOutfit) {
  const std::string ada = NewPlayer();
  SignIn(ada);
  ASSERT_EQ(Run([&](auto cb) { server->SendCurrent(cb); }), true);
  const std::string bea = NewPlayer();
  SignIn(bea);
  panel->gameObject().SetActive(false);
  ASS_CUSTOM::shownProfileUsername.clear();
  server->LoadRandomCombine();
  ASSERT_TRUE(env->TickUntil([&] {
    return !ASS_CUSTOM::shownProfileUsername.empty() && panel->gameObject().activeSelf() && !Shown(panel->loading);
  }));
  const std::string visited = ASS_CUSTOM::shownProfileUsername;
  EXPECT_NE(visited, bea);
  EXPECT_FALSE(GirlServerManager::loadingRandom);
  EXPECT_TRUE(Shown(panel->combineTab));
  EXPECT_FALSE(Shown(panel->profileTab));
  EXPECT_TRUE(Shown(panel->backToPreviousPanel));
  EXPECT_FALSE(Shown(panel->backToProfile));
  EXPECT_EQ(panel->profileName->text(), ASS_CUSTOM::shownProfileData["name"]);
  EXPECT_EQ(panel->profilePhoto->url, "users/" + visited + "/profile.png");
  const Json combines = Game()["combines"];
  ASSERT_GT(combines["length"].get<int>(), 0);
  ASSERT_GE(panel->index, 0);
  ASSERT_LT(panel->index, combines["length"].get<int>());
  EXPECT_EQ(server->selectedCombineId, combines[std::to_string(panel->index)]);
  EXPECT_EQ(server->combine_data["username"], visited);
}

// A like on an outfit its publisher has deleted is refused with the server's reason, and
// nothing is counted; the panel still redraws.
TEST_F(DesignProfile, ALikeOnADeletedOutfitIsRefusedAndCountsNothing) {
  const std::string ada = NewPlayer();
  const std::string bea = NewPlayer();
  SignIn(ada);
  ASSERT_EQ(Run([&](auto cb) { server->SendCurrent(cb); }), true);
  ASSERT_EQ(Run([&](auto cb) { server->SendCurrent(cb); }), true);
  SignIn(bea);
  Open(ada);
  const std::string gone = server->selectedCombineId;
  // Ada deletes it while Bea looks at it.
  SignIn(ada);
  ASSERT_EQ(Run([&](auto cb) { server->RemoveSelected(cb); }), true);
  SignIn(bea);
  server->selectedCombineId = gone;
  EXPECT_EQ(Run([&](auto cb) { server->LikeSelected(cb); }), false);
  EXPECT_GE(log->Count(engine::LogType::Error, "no such outfit"), 1);
  Open(ada);
  EXPECT_EQ(Game()["combines"]["length"], 1);
  EXPECT_EQ(Game()["total_like"], 0);
}

// The Publish button: one outfit per tap, told on the banner; signed out it is refused, said so,
// and nothing is stored.
TEST_F(DesignProfile, PublishButtonPublishesOnceAndSaysSo) {
  auto* button = MakeObject("Publish", false);
  button->AddComponent<engine::Button>();
  auto* publish = button->AddComponent<PublishButton>();
  publish->server = server;

  EXPECT_TRUE(publish->Publish());
  ASSERT_TRUE(env->TickUntil([&] { return !publish->busy(); }));
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_EQ(bullets[0].rfind("MessageBoxError 'The look was not published'", 0), 0u) << bullets[0];

  const std::string ada = NewPlayer();
  SignIn(ada);
  bullets.clear();
  EXPECT_TRUE(publish->Publish());
  EXPECT_FALSE(publish->Publish());  // still on its way: not a second outfit
  EXPECT_FALSE(button->GetComponent<engine::Button>()->interactable());
  ASSERT_TRUE(env->TickUntil([&] { return !publish->busy(); }));
  EXPECT_TRUE(button->GetComponent<engine::Button>()->interactable());
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_EQ(bullets[0].rfind("MessageBoxSuccess 'Look published'", 0), 0u) << bullets[0];
  Open(ada);
  EXPECT_EQ(Game()["combines"]["length"], 1);
}

// A rosette the player has opened becomes the one her profile shows; one she has not opened is
// refused with the server's reason and nothing changes. Either way her profile is reopened.
TEST_F(DesignProfile, ARosetteIsChosenOnlyFromThePlayersOpenAchievements) {
  const std::string ada = NewPlayer();
  SignIn(ada);
  auto opened = Http(*client, [&](Kestrel::RequestCallback cb) {
    client->StoreRequest("/store-api/client/achievement/open",
                         Json{{"game", "dress-game"}, {"id", "ach_firsttruecombine"}}, std::move(cb));
  });
  ASSERT_TRUE(opened && !opened->error()) << (opened ? opened->text() : "no answer");
  // The rosette buttons of the profile screen; shown again after each opening of a profile,
  // as the screen does once the player's achievements are known.
  auto* rosettes = MakeObject("Rosettes", true);
  auto rosette = [&](const char* id) {
    auto* o = engine::GameObject::Create(id, rosettes);
    o->AddComponent<engine::Button>();
    o->AddComponent<Rewards::IfAchievementUnlocked>()->achievementId = id;
    o->AddComponent<RosetteSelector>();
    return engine::Handle<engine::Button>(o->GetComponent<engine::Button>());
  };
  auto reshow = [&] {
    rosettes->SetActive(false);
    for (const auto& c : rosettes->children()) c->SetActive(true);
    rosettes->SetActive(true);
  };
  engine::Handle<engine::Button> first = rosette("ach_firsttruecombine");
  engine::Handle<engine::Button> seventh = rosette("ach_truecombine7");
  Open(ada);
  reshow();
  EXPECT_FALSE(Game().contains("selected_rosette"));
  ASSERT_TRUE(first->interactable());

  first->Press();
  ASSERT_TRUE(env->TickUntil([&] { return Game().value("selected_rosette", "") == "ach_firsttruecombine"; }))
      << ASS_CUSTOM::shownProfileData.dump();
  reshow();
  EXPECT_FALSE(first->interactable());  // already the shown one
  ASSERT_TRUE(seventh->interactable());
  ASS_CUSTOM::shownProfileData = Json();  // the tap is on her own profile; the reopening refills it
  seventh->Press();
  ASSERT_TRUE(env->TickUntil([&] { return ASS_CUSTOM::shownProfileData.is_object(); }));
  EXPECT_GE(log->Count(engine::LogType::Info, "this achievement is not open for you"), 1);
  EXPECT_EQ(Game()["selected_rosette"], "ach_firsttruecombine");
}

// A look naming a part or an item the game does not have is refused with the server's reason;
// the player's list stays as it was and her look is untouched.
TEST_F(DesignProfile, PublishingALookWithUnknownPiecesIsRefused) {
  const std::string ada = NewPlayer();
  SignIn(ada);
  GirlViewer& viewer = *GirlViewer::Instance();
  const struct {
    const char* part;
    const char* value;
    const char* reason;
  } cases[] = {
      {"Top", "TopThatDoesNotExist", "unknown item TopThatDoesNotExist"},
      {"Cape", "CapeRed", "unknown part Cape"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    viewer.Redesign();
    viewer.current->Set(c.part, c.value);
    const std::string look = viewer.current->Serialize();
    EXPECT_EQ(Run([&](auto cb) { server->SendCurrent(cb); }), false);
    EXPECT_EQ(log->Count(engine::LogType::Error, c.reason), 1);
    EXPECT_EQ(viewer.current->Serialize(), look);
  }
  Open(ada);
  EXPECT_EQ(Game()["combines"]["length"], 0);
}

// Replies that are not what a published outfit looks like, from a scripted peer: the outfit
// document is not an outfit. Each is a clear error line and one false; the avatar keeps what
// it showed and the player's own look.
TEST_F(DesignProfile, AnOutfitDocumentThatIsNotAnOutfitChangesNothing) {
  using engine::net::testing::PeerHttpRequest;
  using engine::net::testing::PeerHttpResponse;
  using engine::net::testing::RawPeer;
  std::mutex lock;
  std::string document;
  RawPeer::Options o;
  o.kind = RawPeer::Options::Kind::Http;
  o.onRequest = [&](const PeerHttpRequest& r) {
    PeerHttpResponse out;
    out.headers = {{"Content-Type", "application/json"}};
    std::lock_guard g(lock);
    if (r.target == "/dressup/data/combines/c0000000001.json") {
      out.body = document;
    } else if (r.target == "/dressup/combine/get") {
      out.body = R"({"like_count":0,"likers":{},"username":"ada"})";
    } else {
      out.status = 404;
      out.body = R"({"error":"not found"})";
    }
    return out;
  };
  RawPeer peer(o);
  auto* scripted = MakeClient<ASS_CUSTOM>("Scripted", 5, true);
  scripted->autoInit = false;
  scripted->httpURL = "http://127.0.0.1:" + std::to_string(peer.Port());
  scripted->gameObject().SetActive(true);
  Social::ASS::core =
      std::shared_ptr<Social::IASSCORE>(std::shared_ptr<void>(), static_cast<Social::IASSCORE*>(scripted));

  GirlViewer& viewer = *GirlViewer::Instance();
  viewer.Change("Top", "TopTee");
  ASSERT_TRUE(viewer.LoadCache(R"({"dic":{"Top":"TopBlouse"}})"));
  viewer.showCache = false;
  const std::string own = viewer.current->Serialize(), shown = viewer.cache->Serialize();
  const char* bodies[] = {"<html><body>Moved</body></html>", "", "[\"dic\"]", "{\"dic\": {\"Top\": \"TopT", "42"};
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    {
      std::lock_guard g(lock);
      document = body;
    }
    server->selectedCombineId = "c0000000001";
    const int before = log->Count(engine::LogType::Error, "is not an outfit");
    int falses = 0, trues = 0;
    server->LoadSelected([&](bool ok) { ++(ok ? trues : falses); });
    ASSERT_TRUE(env->TickUntil([&] { return falses + trues > 0; }));
    env->TickFor(100ms);  // the like data's answer says nothing more
    EXPECT_EQ(falses, 1);
    EXPECT_EQ(trues, 0);
    EXPECT_EQ(log->Count(engine::LogType::Error, "is not an outfit"), before + 1);
    EXPECT_EQ(viewer.current->Serialize(), own);
    EXPECT_EQ(viewer.cache->Serialize(), shown);
    EXPECT_FALSE(viewer.showCache);
  }
  Social::ASS::core = nullptr;
}

// The outfit sets of the catalogue, published through the Publish button, and the player's
// open set achievements as the server lists them afterwards.
class OutfitSets : public DesignProfile {
 protected:
  PublishButton* publish = nullptr;
  std::vector<std::string> setAchievements;

  void SetUp() override {
    DesignProfile::SetUp();
    auto* button = MakeObject("Publish", false);
    button->AddComponent<engine::Button>();
    publish = button->AddComponent<PublishButton>();
    publish->server = server;
    setAchievements = {"ach_firsttruecombine", "ach_fullcomplete"};
    for (int n = 1; n <= 10; ++n) setAchievements.push_back("ach_truecombine" + std::to_string(n));
  }

  // The list is asked for after the publish has answered, so any opening it caused is sent.
  std::set<std::string> OpenSetAchievements() {
    std::optional<std::set<std::string>> open;
    client->LoadAchievements(
        [&](const Social::ASSList<Social::ASSAchievement>& list) {
          std::set<std::string> ids, known;
          for (const auto& a : *list) {
            known.insert(a.id);
            if (a.open && std::count(setAchievements.begin(), setAchievements.end(), a.id)) ids.insert(a.id);
          }
          for (const auto& id : setAchievements) EXPECT_TRUE(known.count(id)) << id << " is not in the list";
          open = ids;
        },
        "");
    EXPECT_TRUE(env->TickUntil([&] { return open.has_value(); }));
    return open.value_or(std::set<std::string>{"(no answer)"});
  }

  void Wear(const std::string& top, const std::string& bottom, const std::string& shoes) {
    GirlViewer& viewer = *GirlViewer::Instance();
    viewer.Change("Top", top);
    viewer.Change("Bottom", bottom);
    viewer.Change("Shoes", shoes);
  }

  // Publishes what she wears; true once the server has taken the look.
  bool PublishLook() {
    bullets.clear();
    if (!publish->Publish()) return false;
    if (!env->TickUntil([&] { return !publish->busy(); })) return false;
    EXPECT_EQ(bullets.size(), 1u);
    return !bullets.empty() && bullets[0].rfind("MessageBoxSuccess 'Look published'", 0) == 0;
  }

  // The openings are answered one by one: give them a few more looks before judging.
  std::set<std::string> OpenOnceSettled(const std::function<bool(const std::set<std::string>&)>& done) {
    std::set<std::string> open = OpenSetAchievements();
    for (int i = 0; i < 20 && !done(open); ++i) {
      env->TickFor(250ms);
      open = OpenSetAchievements();
    }
    return open;
  }
};

// A whole set opens the first-set achievement and that set's own; an outfit that mixes sets, or
// misses one piece of a set, opens nothing. Set 10's mark starts with set 1's digit: its pieces
// count for set 10 only, and one of them among set 1's pieces does not make a set 1 outfit.
TEST_F(OutfitSets, PublishingAWholeOutfitSetOpensItsAchievements) {
  const struct {
    const char* top;
    const char* bottom;
    const char* shoes;
    std::set<std::string> opened;
  } cases[] = {
      {"k2-GardenBlouse", "k2-GardenSkirt", "k2-GardenSandals", {"ach_firsttruecombine", "ach_truecombine2"}},
      {"k1-SailorTop", "k2-GardenSkirt", "k2-GardenSandals", {}},
      {"k3-SnowSweater", "k3-SnowTrousers", "ShoesBoot", {}},
      {"k1-SailorTop", "k1-SailorSkirt", "k1-SailorShoes", {"ach_firsttruecombine", "ach_truecombine1"}},
      {"k10-RockTop", "k10-RockTrousers", "k10-RockBoots", {"ach_firsttruecombine", "ach_truecombine10"}},
      {"k1-SailorTop", "k10-RockTrousers", "k1-SailorShoes", {}},
      {"k7-BeachTank", "k7-BeachShorts", "k7-BeachSandals", {"ach_firsttruecombine", "ach_truecombine7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.top) + " " + c.bottom + " " + c.shoes);
    SignIn(NewPlayer());
    Wear(c.top, c.bottom, c.shoes);
    ASSERT_TRUE(PublishLook());
    const auto open = OpenOnceSettled([&](const std::set<std::string>& o) { return c.opened.empty() || o == c.opened; });
    EXPECT_EQ(open, c.opened);
  }
}

// One player publishes the ten sets one after another: each opens its own achievement, the
// full-wardrobe one stays shut through the ninth and opens with the tenth.
TEST_F(OutfitSets, PublishingAllTenSetsOpensTheFullWardrobe) {
  const struct {
    const char* top;
    const char* bottom;
    const char* shoes;
  } sets[] = {
      {"k1-SailorTop", "k1-SailorSkirt", "k1-SailorShoes"},   {"k2-GardenBlouse", "k2-GardenSkirt", "k2-GardenSandals"},
      {"k3-SnowSweater", "k3-SnowTrousers", "k3-SnowBoots"},  {"k4-DenimShirt", "k4-DenimJeans", "k4-DenimSneakers"},
      {"k5-TennisPolo", "k5-TennisSkirt", "k5-TennisShoes"},  {"k6-PartyTop", "k6-PartySkirt", "k6-PartyHeels"},
      {"k7-BeachTank", "k7-BeachShorts", "k7-BeachSandals"},  {"k8-AutumnSweater", "k8-AutumnSkirt", "k8-AutumnBoots"},
      {"k9-BalletTop", "k9-BalletTutu", "k9-BalletFlats"},    {"k10-RockTop", "k10-RockTrousers", "k10-RockBoots"},
  };
  SignIn(NewPlayer());
  std::set<std::string> expected = {"ach_firsttruecombine"};
  for (int n = 1; n <= 10; ++n) {
    const auto& s = sets[n - 1];
    SCOPED_TRACE("set " + std::to_string(n));
    Wear(s.top, s.bottom, s.shoes);
    ASSERT_TRUE(PublishLook());
    expected.insert("ach_truecombine" + std::to_string(n));
    if (n == 10) expected.insert("ach_fullcomplete");
    const auto open = OpenOnceSettled([&](const std::set<std::string>& o) { return o == expected; });
    ASSERT_EQ(open, expected);
    if (n == 9) {
      // the count behind the full wardrobe is asked for after set 9's opening: let it answer
      env->TickFor(500ms);
      ASSERT_EQ(OpenSetAchievements(), expected);
    }
  }
}

}  // namespace
}  // namespace Loom::Sharing
