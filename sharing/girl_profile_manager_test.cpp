// The design panel of a profile, its rosettes and the like times, driven through the social
// client interface (gmock) with no backend: what the panel shows for a given profile document
// and like data.
#include "sharing/girl_profile_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "avatar/register_types.h"
#include "backend/kestrel_image_loader.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/net/testing/log_capture.h"
#include "engine/reflect/registry.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "market/register_types.h"
#include "monetisation/achievement_reward_manager.h"
#include "monetisation/register_types.h"
#include "sharing/design_panel_test_util.h"
#include "sharing/register_types.h"
#include "social/client_register_types.h"
#include "social/testing/fake_core.h"

namespace Loom::Sharing {
namespace {

using Kestrel::Json;
using Social::ASS_CUSTOM;
using ::testing::_;

// Builds the document the panel reads: Profile(3) has combines {"length": 3, "0": "c0", "1": "c1",
// "2": "c2"}, a score of 120 and 7 total likes. With withCounts false the last two are left out.
Json Profile(int outfits, bool withCounts = true) {
  Json game = {{"combines", {{"length", outfits}}}};
  for (int i = 0; i < outfits; ++i) game["combines"][std::to_string(i)] = "c" + std::to_string(i);
  if (withCounts) {
    game["score"] = 120;
    game["total_like"] = 7;
  }
  return Json{{"name", "Ada Lovelace"}, {"games", {{"dress-game", game}}}};
}

// Gives each test a new scene, a mocked social core and a hidden panel set to the profile of "ada"
// with three outfits. A test arranges the shared profile, the flag or extra objects first and then
// activates root, because OnEnable reads them at that moment.
struct Panel : ::testing::Test {
  engine::Scene scene{"DesignPanel"};
  // Declared after `scene`, which it refers to: members are built in order and destroyed in
  // reverse.
  engine::ScopedScene current{scene};
  // NiceMock keeps gmock quiet about calls a test sets no expectation for.
  std::shared_ptr<::testing::NiceMock<Social::testing::FakeCore>> core =
      std::make_shared<::testing::NiceMock<Social::testing::FakeCore>>();
  engine::GameObject* root = nullptr;
  GirlServerManager* server = nullptr;
  GirlProfileManager* panel = nullptr;
  engine::net::testing::LogCapture log;

  // Created under the hidden root, so the object comes alive together with the panel.
  engine::GameObject* Object(const char* name, bool button = false) {
    auto* o = engine::GameObject::Create(name, root);
    if (button) o->AddComponent<engine::Button>();
    return o;
  }
  // Looks at the object's own flag, so a part can count as shown while a parent is hidden.
  static bool Shown(const engine::Handle<engine::GameObject>& o) { return o->activeSelf(); }
  static bool Pressable(const engine::Handle<engine::GameObject>& o) {
    return o->GetComponent<engine::Button>()->interactable();
  }
  std::vector<engine::GameObject*> Rows() const { return testing::LikerRows(*panel); }

  void SetUp() override {
    // SetUp runs before each test, so these registrations are repeated within one process and have
    // to allow that.
    MKT::RegisterMarketTypes();
    Avatar::RegisterAvatarTypes();
    Social::RegisterSocialClientTypes();
    Rewards::RegisterMonetisationTypes();
    RegisterSharingTypes();
    // The core, the flag and the shown profile are statics that the panel reads directly, so they
    // are set before it can open.
    Social::ASS::core = core;
    GirlServerManager::loadingRandom = false;
    ASS_CUSTOM::shownProfileUsername = "ada";
    ASS_CUSTOM::shownProfileData = Profile(3);

    server = engine::GameObject::Create("Server")->AddComponent<GirlServerManager>();
    panel = testing::BuildPanel(server);
    root = &panel->gameObject();
  }
  void TearDown() override {
    // The statics outlive the fixture. Left alone, they would hand this profile to the next test
    // and keep the mock alive past its own.
    Social::ASS::core = nullptr;
    GirlServerManager::loadingRandom = false;
    ASS_CUSTOM::shownProfileUsername.clear();
    ASS_CUSTOM::shownProfileData = Json();
  }
};

// Three outfits: the newest (the third) first; back can be pressed, next cannot; Next wraps.
TEST_F(Panel, OpensOnTheNewestOutfitAndWrapsAround) {
  // Activating root runs OnEnable. The outfit load answers within this call, so the checks below
  // need no tick: the loading sign is already hidden and the arrows are back.
  root->SetActive(true);
  EXPECT_EQ(panel->count, 3);
  EXPECT_EQ(panel->index, 2);
  EXPECT_EQ(server->selectedCombineId, "c2");
  EXPECT_EQ(panel->index_text->text(), "3");
  EXPECT_EQ(panel->sp->text(), "120");
  EXPECT_EQ(panel->totallike_count->text(), "7");
  EXPECT_TRUE(Shown(panel->ShowCombines));
  EXPECT_TRUE(Shown(panel->backToProfile));
  EXPECT_FALSE(Shown(panel->backToPreviousPanel));
  EXPECT_FALSE(Shown(panel->loading));
  ASSERT_TRUE(Shown(panel->next) && Shown(panel->back));
  // The newest outfit has index 2, and 2 + 1 equals the count, so next is disabled.
  EXPECT_FALSE(Pressable(panel->next));
  EXPECT_TRUE(Pressable(panel->back));

  // Called directly, which the disabled button does not prevent: 2 + 1 reaches the count and the
  // index wraps to 0.
  panel->Next();
  EXPECT_EQ(panel->index, 0);
  EXPECT_EQ(server->selectedCombineId, "c0");
  EXPECT_EQ(panel->index_text->text(), "1");
  EXPECT_TRUE(Pressable(panel->next));
  EXPECT_FALSE(Pressable(panel->back));
  // From 0 back wraps to 2; the second call gives 1, the middle outfit, where both arrows can be
  // pressed.
  panel->Back();
  EXPECT_EQ(panel->index, 2);
  panel->Back();
  EXPECT_EQ(panel->index, 1);
  EXPECT_TRUE(Pressable(panel->next) && Pressable(panel->back));
}

// Missing members: the counts read "0", and a profile without outfits hides the controls.
TEST_F(Panel, AProfileWithoutItsMembersShowsZerosAndNoOutfitControls) {
  // With an empty game part, the reads of score, total likes and outfits all throw, each into its
  // own catch.
  ASS_CUSTOM::shownProfileData = Json{{"name", "Bea"}, {"games", {{"dress-game", Json::object()}}}};
  // Leftover text, so that the blank expected below proves it was cleared and not just never
  // written.
  panel->index_text->SetText("9");
  root->SetActive(true);
  EXPECT_EQ(panel->sp->text(), "0");
  EXPECT_EQ(panel->totallike_count->text(), "0");
  for (auto* o : {&panel->next, &panel->back, &panel->loading, &panel->like, &panel->unlike, &panel->trash})
    EXPECT_FALSE(Shown(*o)) << (*o)->name();
  EXPECT_EQ(panel->index_text->text(), "");
  EXPECT_EQ(panel->like_count->text(), "");
  EXPECT_FALSE(Shown(panel->ShowCombines));
  // The id is still the server's starting value, because the read of the outfits threw before Set
  // was reached.
  EXPECT_EQ(server->selectedCombineId, "none");
}

// A random opening of a profile without outfits asks for another player and shows nothing.
TEST_F(Panel, ARandomOpeningOfAProfileWithoutOutfitsAsksForAnother) {
  // "length" is present and 0, so this takes the early return for an empty profile and not the
  // catch for an unreadable one.
  ASS_CUSTOM::shownProfileData = Profile(0);
  GirlServerManager::loadingRandom = true;
  root->SetActive(true);
  EXPECT_EQ(server->maxTry, 1);  // one attempt of a new search
  // The flag has to survive, or the next player's profile would open as an ordinary one.
  EXPECT_TRUE(GirlServerManager::loadingRandom);
  // The early return comes before the photo, the name and the back buttons are switched.
  EXPECT_FALSE(Shown(panel->backToPreviousPanel));
  EXPECT_FALSE(panel->profilePhoto->gameObject().activeSelf());
  EXPECT_EQ(server->selectedCombineId, "none");
}

// A random opening with outfits: the publisher's photo and name, the outfits tab, one of the
// outfits at random, the flag cleared.
TEST_F(Panel, ARandomOpeningShowsOneOfThePublishersOutfits) {
  std::set<int> seen;
  for (int round = 0; round < 40; ++round) {
    // A successful opening clears the flag, so each round sets it again.
    GirlServerManager::loadingRandom = true;
    // OnEnable runs on the change from hidden to shown, so the panel has to be hidden before it
    // can open again.
    root->SetActive(false);
    root->SetActive(true);
    ASSERT_GE(panel->index, 0);
    ASSERT_LT(panel->index, 3);
    seen.insert(panel->index);
    EXPECT_FALSE(GirlServerManager::loadingRandom);
  }
  // One given outfit is missed by all 40 draws with chance (2/3)^40, about 9e-8; for three outfits
  // that adds up to about 2.7e-7.
  EXPECT_EQ(seen.size(), 3u);  // 40 draws of 3 miss one with chance below 1e-6
  EXPECT_EQ(panel->profilePhoto->url, "users/ada/profile.png");
  EXPECT_TRUE(panel->profilePhoto->gameObject().activeSelf());
  EXPECT_EQ(panel->profileName->text(), "Ada Lovelace");
  EXPECT_TRUE(panel->profileName->gameObject().activeSelf());
  // A random opening swaps the two ways back: to the previous panel, not to the profile.
  EXPECT_FALSE(Shown(panel->backToProfile));
  EXPECT_TRUE(Shown(panel->backToPreviousPanel));
  EXPECT_FALSE(Shown(panel->profileTab));
  EXPECT_TRUE(Shown(panel->combineTab));
}

// The likers list follows the like data: one row per liker with name and time, the not-found
// row exactly at "0", old rows gone on a redraw.
TEST_F(Panel, TheLikersListFollowsTheLikeData) {
  root->SetActive(true);
  const std::time_t at = 1700000000;
  // Taken from the function itself, because the text depends on the machine's time zone; the
  // format has its own test below.
  const std::string when = LikeTimeText(std::to_string(at));
  // The cases run in sequence on one panel, so each also has to clear the rows of the one before.
  // They mix numbers and strings for the count and the times, since the panel accepts both.
  struct Case {
    Json data;
    std::vector<std::string> names;
    bool notFound;
  } cases[] = {
      {Json{{"like_count", 2}, {"likers", {{"bea", std::to_string(at)}, {"cyd", at}}}, {"username", "ada"}},
       {"bea", "cyd"},
       false},
      {Json{{"like_count", 0}, {"likers", Json::object()}, {"username", "ada"}}, {}, true},
      {Json{{"like_count", "1"}, {"likers", {{"dan", std::to_string(at)}}}, {"username", "ada"}}, {"dan"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data.dump());
    // Put in place by hand. Set then draws from it, as the load leaves it untouched without a
    // backend.
    server->combine_data = c.data;
    panel->Set(0);
    // Lets the destroys requested by the redraw take effect before the rows are counted.
    scene.FlushDestroyed();
    // Mirrors the panel's own conversion: the number 2 is expected as "2", the string "1" without
    // quotes.
    EXPECT_EQ(panel->like_count->text(),
              c.data["like_count"].is_string() ? c.data["like_count"].get<std::string>() : c.data["like_count"].dump());
    EXPECT_EQ(Shown(panel->likers_notFound), c.notFound);
    EXPECT_FALSE(Shown(panel->likers_proto));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), c.names.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string name = rows[i]->Find("Name")->GetComponent<engine::Text>()->text();
      EXPECT_NE(name.find(c.names[i]), std::string::npos) << name;  // the name, or its placeholder
      EXPECT_EQ(rows[i]->Find("Time")->GetComponent<engine::Text>()->text(), when);
      EXPECT_EQ(rows[i]->transform().localScale().x, 1);
    }
  }
  // Like data without its members leaves the list as it was.
  server->combine_data = Json{{"username", "ada"}};
  // The row for "dan" from the last case stays, because RenderLikers returns before it touches the
  // table.
  panel->RenderLikers();
  EXPECT_EQ(Rows().size(), 1u);
}

// Tapping a liker's row switches to the profile tab.
TEST_F(Panel, TappingALikerOpensTheProfileTab) {
  root->SetActive(true);
  server->combine_data = Json{{"like_count", 1}, {"likers", {{"bea", "1700000000"}}}, {"username", "ada"}};
  panel->RenderLikers();
  // Both tabs start in the opposite state, so the tap has to change each of them.
  panel->combineTab->SetActive(true);
  panel->profileTab->SetActive(false);
  ASSERT_EQ(Rows().size(), 1u);
  Rows()[0]->GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(Shown(panel->combineTab));
  EXPECT_TRUE(Shown(panel->profileTab));
}

// The viewed player's achievements decide which rosettes show, and the chosen one names the title.
TEST_F(Panel, RosettesShowTheViewedPlayersOpenAchievements) {
  ASS_CUSTOM::shownProfileData["games"]["dress-game"]["selected_rosette"] = "ach_b";
  // These objects carry no RosetteSelector, so the test covers just what the panel does: showing
  // badges and naming the title.
  auto badge = [&](const char* id) {
    auto* o = Object(id);
    o->AddComponent<Rewards::IfAchievementUnlocked>()->achievementId = id;
    return o;
  };
  auto* a = badge("ach_a");
  auto* b = badge("ach_b");
  auto* c = badge("ach_c");
  // Starts hidden, so it can appear only if the panel's search includes inactive badges.
  c->SetActive(false);
  std::string askedFor;
  ON_CALL(*core, LoadAchievements(_, _))
      .WillByDefault([&](Social::ASS::AchievementsCallback cb, const std::string& user) {
        askedFor = user;
        // Answers inside the call, while OnEnable is still running. The first achievement is
        // locked and the other two are open.
        cb(Social::MakeList(std::vector<Social::ASSAchievement>{{"ach_a", "First", "", "10", false},
                                                                {"ach_b", "Second", "", "10", true},
                                                                {"ach_c", "Third", "", "10", true}}));
      });
  root->SetActive(true);
  // The achievements asked for are those of the profile's owner.
  EXPECT_EQ(askedFor, "ada");
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
  EXPECT_TRUE(c->activeSelf());
  // The expected name goes through the same translation, so the check does not depend on the
  // language.
  EXPECT_EQ(panel->title->text(), ASS_CUSTOM::Translate("Second"));
}

// Tapping a rosette on someone else's profile says so and changes nothing.
TEST_F(Panel, ARosetteOnAnotherPlayersProfileCannotBeChosen) {
  auto* o = Object("Rosette", true);
  o->AddComponent<Rewards::IfAchievementUnlocked>()->achievementId = "ach_b";
  // The root is still hidden, so the selector's OnEnable runs later, when the badge already has
  // its id.
  o->AddComponent<RosetteSelector>();
  root->SetActive(true);
  EXPECT_TRUE(o->GetComponent<engine::Button>()->interactable());
  // The fixture signs nobody in, so the viewer's name is empty and cannot match "ada": Click takes
  // the refusal.
  o->GetComponent<engine::Button>()->Press();
  // The fired event shows up as one error in the log, and the request's path does not appear.
  EXPECT_EQ(log.Count(engine::LogType::Error, RosetteSelector::kNotYours), 1);
  EXPECT_EQ(log.Count(engine::LogType::Info, RosetteSelector::kSelectPath), 0);
  // Hidden, the button forgets its handler.
  o->SetActive(false);
  // OnDisable has to drop the handler, or showing the button again would add a second one.
  EXPECT_EQ(o->GetComponent<engine::Button>()->onClick.listenerCount(), 0u);
}

// The chosen rosette cannot be chosen again and shows in the "CurrentRosette" image.
TEST_F(Panel, TheChosenRosetteIsShownAsTheCurrentOne) {
  ASS_CUSTOM::shownProfileData["games"]["dress-game"]["selected_rosette"] = "ach_b";
  // Held until the end of the test, because the sprite is created on this texture through a raw
  // pointer.
  auto texture = std::make_unique<engine::Texture>(4, 4);
  auto* sprite = engine::Sprite::Create(texture.get(), "rosette_b");
  auto* currentObj = Object("Current");
  // The tag is what RosetteSelector searches for; the object's name plays no part.
  currentObj->tag = "CurrentRosette";
  auto* current = currentObj->AddComponent<engine::Image>();
  auto make = [&](const char* id) {
    auto* o = Object(id, true);
    o->AddComponent<engine::Image>();
    o->AddComponent<Rewards::IfAchievementUnlocked>()->achievementId = id;
    o->AddComponent<RosetteSelector>();
    return o;
  };
  auto* other = make("ach_a");
  auto* chosen = make("ach_b");
  // Just the chosen button has a sprite, so finding it on the current image proves that it was
  // copied from there.
  chosen->GetComponent<engine::Image>()->SetSprite(sprite);
  root->SetActive(true);
  EXPECT_TRUE(other->GetComponent<engine::Button>()->interactable());
  EXPECT_FALSE(chosen->GetComponent<engine::Button>()->interactable());
  EXPECT_EQ(current->sprite(), sprite);
  EXPECT_EQ(current->color().a, 1) << "the displayed rosette is visible";
}

// The shipped panel's rosette row: one button per achievement of the game's catalogue; only the
// shown player's unlocked ones appear, and the displayed one follows the profile shown.
TEST_F(Panel, TheShippedRosetteRowShowsTheUnlockedOnesAndTheChosenOne) {
  engine::GameObject* shipped = engine::Assets::LoadTemplate("DesignProfilePanel");
  ASSERT_TRUE(shipped);
  root->SetActive(false);
  engine::GameObject* copy = scene.Instantiate(*shipped);
  // Hidden until a case has set its profile; the fixture's own panel stays hidden throughout.
  copy->SetActive(false);
  // Each id doubles as the end of a child's name in the template, "Rosette_" plus the id, which is
  // how the loop below finds the buttons.
  const std::vector<std::string> catalogue = {"ach_firsttruecombine", "ach_truecombine1", "ach_truecombine2",
                                              "ach_truecombine3",     "ach_truecombine4", "ach_truecombine5",
                                              "ach_truecombine6",     "ach_truecombine7", "ach_truecombine8",
                                              "ach_truecombine9",     "ach_truecombine10", "ach_fullcomplete"};
  std::set<std::string> open = {"ach_firsttruecombine", "ach_truecombine3"};
  ON_CALL(*core, LoadAchievements(_, _)).WillByDefault([&](Social::ASS::AchievementsCallback cb, const std::string&) {
    std::vector<Social::ASSAchievement> list;
    // Every achievement is in the answer, but just the two in `open` are marked as open.
    for (const auto& id : catalogue) list.push_back({id, "Name of " + id, "", "10", open.count(id) > 0});
    cb(Social::MakeList(std::move(list)));
  });
  struct Case {
    const char* selected;  // nullptr: the profile names none
    // The order matters: the middle case names no rosette and has to clear the one shown before
    // it, and the last has to bring the image back.
    bool currentShown;
  } cases[] = {{"ach_truecombine3", true}, {nullptr, false}, {"ach_firsttruecombine", true}};
  for (const auto& c : cases) {
    // Built anew each time, which also drops the choice of the case before.
    ASS_CUSTOM::shownProfileData = Profile(1);
    if (c.selected) ASS_CUSTOM::shownProfileData["games"]["dress-game"]["selected_rosette"] = c.selected;
    copy->SetActive(false);
    copy->SetActive(true);
    for (const auto& id : catalogue) {
      engine::GameObject* b = copy->Find("ProfileTab/Rosettes/Rosette_" + id);
      ASSERT_TRUE(b) << id;
      EXPECT_EQ(b->activeSelf(), open.count(id) > 0) << id;
      // Checked for hidden buttons as well: the one that cannot be pressed is the chosen one, and
      // locked ones keep their pressable state.
      EXPECT_EQ(b->GetComponent<engine::Button>()->interactable(), !(c.selected && id == c.selected)) << id;
    }
    engine::GameObject* current = scene.FindWithTag("CurrentRosette");
    ASSERT_TRUE(current);
    // The search covers the whole scene, so this makes sure the image found belongs to the copy
    // under test.
    ASSERT_TRUE(current->IsChildOf(*copy));
    auto* image = current->GetComponent<engine::Image>();
    EXPECT_EQ(image->color().a > 0.5f, c.currentShown) << (c.selected ? c.selected : "none");
    if (c.selected) {
      // The image has to carry the very sprite of the chosen rosette's button.
      EXPECT_EQ(image->sprite(),
                copy->Find(std::string("ProfileTab/Rosettes/Rosette_") + c.selected)->GetComponent<engine::Image>()->sprite());
    }
  }
}

// Shows a named rosette first and then a profile that names none, so the hiding is seen as a
// change and not as a starting state.
TEST_F(Panel, TheRosetteViewerHidesWhenNoneIsChosen) {
  auto* o = Object("RosetteView");
  auto* loader = o->AddComponent<Kestrel::KestrelImageLoader>();
  auto* image = o->AddComponent<engine::Image>();
  auto* viewer = o->AddComponent<RosetteViewer>();
  Json profile = Profile(1);
  profile["games"]["dress-game"]["selected_rosette"] = "ach_truecombine3";
  viewer->RefleshProfile(profile);
  // The rosette's id itself is handed to the loader as its URL.
  EXPECT_EQ(loader->url, "ach_truecombine3");
  EXPECT_EQ(image->color().a, 1);
  EXPECT_EQ(image->color().r, 1);
  viewer->RefleshProfile(Profile(1));
  const engine::Color clear = image->color();
  EXPECT_EQ(clear.r + clear.g + clear.b + clear.a, 0);
}

// The shipped panel template: its manager finds every part it drives, and its buttons reach it.
TEST_F(Panel, TheShippedPanelTemplateDrivesItsOwnParts) {
  engine::GameObject* shipped = engine::Assets::LoadTemplate("DesignProfilePanel");
  ASSERT_TRUE(shipped);
  engine::GameObject* copy = scene.Instantiate(*shipped);
  copy->SetActive(false);
  auto* manager = copy->GetComponent<GirlProfileManager>();
  ASSERT_TRUE(manager);
  // Being a child of the copy matters as much as being set: a handle still pointing into the
  // template would drive the wrong objects.
  for (auto* h : {&manager->next, &manager->back, &manager->loading, &manager->like, &manager->unlike, &manager->trash,
                  &manager->profileTab, &manager->combineTab, &manager->backToProfile, &manager->backToPreviousPanel,
                  &manager->ShowCombines, &manager->likers_table, &manager->likers_proto, &manager->likers_notFound})
    EXPECT_TRUE(*h && (*h)->IsChildOf(*copy));
  // The copy brings its own server object, so the fixture's `server` takes no part in this test.
  ASSERT_TRUE(manager->server && manager->server->gameObject().IsChildOf(*copy));
  copy->SetActive(true);
  EXPECT_EQ(manager->sp->text(), "120");
  EXPECT_EQ(manager->totallike_count->text(), "7");
  // The shown style points count up to the profile's within a couple of seconds.
  auto* shownPoints = copy->Find("ProfileTab/StylePointsShown")->GetComponent<engine::Text>();
  ASSERT_TRUE(shownPoints);
  EXPECT_EQ(shownPoints->text(), "0");
  // Sixty ticks make one second, by which the counter has to be strictly between 0 and 120; two
  // more seconds have to bring it to the full 120.
  for (int i = 0; i < 60; ++i) scene.Tick(1.0 / 60);
  const int midway = std::stoi(shownPoints->text());
  for (int i = 0; i < 120; ++i) scene.Tick(1.0 / 60);
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 120);
  EXPECT_EQ(shownPoints->text(), "120");
  EXPECT_EQ(manager->index_text->text(), "3");
  EXPECT_TRUE(manager->ShowCombines->activeSelf());
  // "Outfits" opens the outfits tab; "<" goes to the previous outfit.
  manager->ShowCombines->GetComponent<engine::Button>()->Press();
  EXPECT_TRUE(manager->combineTab->activeSelf());
  EXPECT_FALSE(manager->profileTab->activeSelf());
  // Pressed through the template's own wiring: from the newest outfit, index 2, it leads to index
  // 1 and the id "c1".
  manager->back->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(manager->index, 1);
  EXPECT_EQ(manager->server->selectedCombineId, "c1");
  manager->server->combine_data = Json{{"like_count", 1}, {"likers", {{"bea", "1700000000"}}}, {"username", "ada"}};
  manager->RenderLikers();
  EXPECT_EQ(testing::LikerRows(*manager).size(), 1u);
  EXPECT_FALSE(manager->likers_notFound->activeSelf());
}

// Checks both forms of the text against a fixed clock, then the inputs that have to be refused.
TEST(LikeTime, TodayGivesTheClockTimeOtherDaysTheDate) {
  // Local noon of a fixed day, so that an hour either side stays on that day in any zone.
  std::tm day{};
  day.tm_year = 2026 - 1900;
  day.tm_mon = 2;
  day.tm_mday = 5;
  day.tm_hour = 12;
  day.tm_min = 7;
  // Lets mktime work out whether daylight saving applies, so 12:07 is local time in whichever zone
  // the test runs.
  day.tm_isdst = -1;
  const double noon = static_cast<double>(std::mktime(&day));
  const std::string at = std::to_string(static_cast<long long>(noon));
  // One hour later is still the same local day, so the clock time stands alone.
  EXPECT_EQ(LikeTimeText(at, noon + 3600), "12:07");
  // A fraction is accepted and rounded down, which leaves the minute unchanged.
  EXPECT_EQ(LikeTimeText(at + ".75", noon), "12:07");
  // Two days later the date comes first, day before month: tm_mon 2 is March and prints as 03.
  EXPECT_EQ(LikeTimeText(at, noon + 86400 * 2), "05/03/2026 12:07");
  // Each input fails in its own way: empty, not a number at all, a number with text after it, and
  // a value that parses but is not finite.
  for (const char* bad : {"", "soon", "12abc", "nan"})
    EXPECT_NE(LikeTimeText(bad, noon).find("is not a time"), std::string::npos) << bad;
}

}  // namespace
}  // namespace Loom::Sharing
