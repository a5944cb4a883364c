// The other-games list (active games only, price, platform links) and the achievements list
// (asked for on opening, unlocked-only filter) - the latter against the mock client.
#include <gtest/gtest.h>

#include "backend/kestrel_image_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/testing/scene_objects.h"
#include "social/ass_custom.h"
#include "social/client_register_types.h"
#include "social/testing/fake_core.h"
#include "social/ui/custom_store_achievement_renderer.h"
#include "social/ui/custom_store_games_renderer.h"

namespace Loom::Social {
namespace {

using engine::GameObject;
using engine::testing::Label;
using engine::testing::Rows;
using engine::testing::Text;
using Json = ASS_CUSTOM::Json;
using ::testing::_;

// Leaves ASS::core to each test, because one of them needs to begin without a client. TearDown
// clears whatever a test put there.
class ListScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterSocialClientTypes(); }
  void TearDown() override { ASS::core.reset(); }
  engine::Scene scene_{"list-screen-test"};
  engine::ScopedScene use_{scene_};
};

// Four games cover the filter and the price text: "b" is inactive and "c" has no flag, so both
// stay out, which leaves "a" and "d" in that order.
TEST_F(ListScreenTest, GamesActiveOnlyWithPriceAndTheirLinks) {
  GameObject* holder = GameObject::Create("Social");
  holder->SetActive(false);
  auto* client = holder->AddComponent<ASS_CUSTOM>();
  client->autoInit = false;
  // Does not own the client; the scene's game object does.
  ASS::core = std::shared_ptr<IASSCORE>(std::shared_ptr<void>(), static_cast<IASSCORE*>(client));
  client->games = Json::parse(R"({
    "a": {"name": "Cake Shop", "type": "Puzzle", "price": 0, "active": true, "links": {"Android": "https://example.com/a"}},
    "b": {"name": "Old", "type": "Puzzle", "price": 0, "active": false},
    "c": {"name": "No flag", "type": "Puzzle", "price": 0},
    "d": {"name": "Pets", "type": "Care", "price": 2.5, "active": true}
  })");
  GameObject* root = GameObject::Create("Games");
  // Held inactive until table and template are set, since activating it draws the list.
  root->SetActive(false);
  GameObject* table = GameObject::Create("Table", root);
  GameObject* proto = GameObject::Create("Row", table);
  proto->AddComponent<engine::Button>();
  for (const char* n : {"Title", "Type", "Price"}) Label(n, proto);
  GameObject* links = GameObject::Create("Links", proto);
  // The template has a button for each of the four platforms; a row keeps those its game has a
  // link for. "Cake Shop" links to Android alone, so the other three are hidden.
  for (const char* p : {"PC", "Android", "iOS", "WEB"}) GameObject::Create(p, links)->AddComponent<engine::Button>();
  auto* games = root->AddComponent<CustomStoreGamesRenderer>();
  games->table = table;
  games->proto = proto;
  root->SetActive(true);
  auto rows = Rows(table);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Text(rows[0], "Title"), "Cake Shop");
  // A price of 0 is shown as a word, while 2.5 becomes "2.5 $" without padding to two decimals.
  EXPECT_EQ(Text(rows[0], "Price"), "Free");
  EXPECT_TRUE(rows[0]->Find("Links")->activeSelf());
  EXPECT_TRUE(rows[0]->Find("Links/Android")->activeSelf());
  for (const char* p : {"Links/PC", "Links/iOS", "Links/WEB"}) EXPECT_FALSE(rows[0]->Find(p)->activeSelf()) << p;
  EXPECT_EQ(Text(rows[1], "Title"), "Pets");
  EXPECT_EQ(Text(rows[1], "Price"), "2.5 $");
  EXPECT_FALSE(rows[1]->Find("Links")->activeSelf());  // no links: the whole group goes
}

// Tells two empty states apart: no catalogue yet shows the loading mark, a catalogue without
// active games shows the notice. The two are not shown together.
TEST_F(ListScreenTest, GamesWaitForTheCatalogue) {
  GameObject* root = GameObject::Create("Games");
  GameObject* table = GameObject::Create("Table", root);
  GameObject* proto = GameObject::Create("Row", table);
  auto* games = root->AddComponent<CustomStoreGamesRenderer>();
  games->table = table;
  games->proto = proto;
  GameObject* loading = GameObject::Create("Loading", root);
  GameObject* none = GameObject::Create("NotFound", root);
  games->loadingScreen = loading;
  games->notFound = none;
  // ASS::core is still unset here, so this first try finds no client and the renderer has to try
  // again by itself.
  games->Render();
  EXPECT_EQ(games->rowCount(), 0u);  // no client yet: nothing, and no failure
  EXPECT_TRUE(loading->activeSelf()) << "waiting for the catalogue shows the loading mark";
  EXPECT_FALSE(none->activeSelf()) << "not yet known to be empty";
  GameObject* holder = GameObject::Create("Social");
  holder->SetActive(false);
  auto* client = holder->AddComponent<ASS_CUSTOM>();
  client->autoInit = false;
  ASS::core = std::shared_ptr<IASSCORE>(std::shared_ptr<void>(), static_cast<IASSCORE*>(client));
  client->games = Json::parse(R"({"a": {"name": "Cake Shop", "active": true}})");
  // 70 frames of 1/60 s make about 1.17 s, enough to pass the one-second wait. Render is not
  // called again, so the row must come from the retry.
  for (int i = 0; i < 70; ++i) scene_.Tick(1.0 / 60);  // the second try, a second later
  EXPECT_EQ(games->rowCount(), 1u);
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_FALSE(none->activeSelf());
  // A catalogue with nothing active to list says so.
  client->games = Json::parse(R"({"dress-game": {"achievements": {}}, "b": {"name": "Old", "active": false}})");
  games->Render();
  EXPECT_EQ(games->rowCount(), 0u);
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_TRUE(none->activeSelf());
}

// Name and description are derived from the id, so a row's title tells which achievement it shows;
// "first_look" gives "Name first_look".
ASSAchievement Ach(const std::string& id, bool open) {
  ASSAchievement a;
  a.id = id;
  a.name = "Name " + id;
  a.description = "About " + id;
  a.open = open;
  return a;
}

// Follows the list from opening to answer, then through the filter. The mock stores the callback,
// so the loading mark can be checked while the request is still open.
TEST_F(ListScreenTest, AchievementsAskedOnOpeningAndFilteredByUnlocked) {
  auto core = std::make_shared<::testing::NiceMock<testing::FakeCore>>();
  ASS::core = core;
  ASS::AchievementsCallback answer;
  // Activating the list must ask exactly once; the later Render calls work on the achievements
  // already received.
  EXPECT_CALL(*core, LoadAchievements(_, "")).WillOnce([&](ASS::AchievementsCallback cb, const std::string&) { answer = cb; });
  GameObject* root = GameObject::Create("Achievements");
  root->SetActive(false);
  GameObject* table = GameObject::Create("Table", root);
  GameObject* proto = GameObject::Create("Row", table);
  auto* title = Label("Title", proto)->GetComponent<engine::Text>();
  GameObject* locked = GameObject::Create("Locked", proto);
  GameObject* unlocked = GameObject::Create("Unlocked", proto);
  GameObject* loading = GameObject::Create("Loading", root);
  loading->SetActive(false);
  auto* toggle = GameObject::Create("OpenOnly", root)->AddComponent<engine::Toggle>();
  // Sets the toggle without raising its change event, so the list hears nothing of it. That is why
  // the test calls Render itself after switching the filter off.
  toggle->SetIsOnWithoutNotify(true);
  auto* list = root->AddComponent<CustomStoreAchievementRenderer>();
  list->table = table;
  // The proto_ fields point at parts inside the template, while the checks below find each row's
  // own copies by their names.
  list->proto = proto;
  list->proto_title = title;
  list->proto_locked = locked;
  list->proto_unlocked = unlocked;
  list->loadingScreen = loading;
  list->openOnly = toggle;
  root->SetActive(true);
  EXPECT_TRUE(loading->activeSelf());
  answer(MakeList<ASSAchievement>({Ach("first_look", true), Ach("big_spender", false), Ach("collector", true)}));
  // The answer is followed by one frame before anything is checked, which gives the list an update
  // in which to draw.
  scene_.Tick(1.0 / 60);
  EXPECT_FALSE(loading->activeSelf());
  auto rows = Rows(table);
  // Two of the three achievements are open, so the filter leaves "first_look" and "collector".
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Text(rows[0], "Title"), "Name first_look");
  EXPECT_TRUE(rows[0]->Find("Unlocked")->activeSelf());
  EXPECT_FALSE(rows[0]->Find("Locked")->activeSelf());
  toggle->SetIsOnWithoutNotify(false);
  list->Render();
  rows = Rows(table);
  ASSERT_EQ(rows.size(), 3u);
  // Without the filter the order of the answer is kept, so the second row is the locked
  // "big_spender".
  EXPECT_TRUE(rows[1]->Find("Locked")->activeSelf());
  // Unlocked only with none unlocked: the filter switches itself off.
  list->OnAchievements(MakeList<ASSAchievement>({Ach("big_spender", false)}));
  toggle->SetIsOnWithoutNotify(true);
  // The toggle is turned on after the answer came in, so it is the following frame that has to
  // notice that nothing is unlocked.
  scene_.Tick(1.0 / 60);
  EXPECT_FALSE(toggle->isOn());
}

}  // namespace
}  // namespace Loom::Social
