// The scoreboard screens: a page's rows (unused ones dashed and dead), paging limits, "your
// page", pages past the end and late or stale replies; the all-boards summary.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/testing/scene_objects.h"
#include "social/ass.h"
#include "social/client_register_types.h"
#include "social/ui/custom_store_all_scoreboards_renderer.h"
#include "social/ui/custom_store_scoreboard_renderer.h"

namespace Loom::Social {
namespace {

using engine::GameObject;
using engine::testing::Label;

// Makes a page of count scores with ranks from first upwards: Board(11, 10) holds ranks 11 to 20
// with scores 989 to 980. A yourRank of 0 stands for a player without a place and gives a score of
// 0.
ASSScoreboard Board(int first, int count, int yourRank = 0) {
  ASSScoreboard b;
  b.id = "board1";
  b.name = "Best dressed";
  b.description = "Most likes this week";
  std::vector<ASSScore> scores;
  for (int i = 0; i < count; ++i) {
    ASSScore s;
    s.user.username = "sb_player" + std::to_string(first + i);
    s.ranking = first + i;
    s.score = static_cast<float>(1000 - first - i);
    scores.push_back(s);
  }
  b.top10 = MakeList(std::move(scores));
  b.yourScore.user.username = "sb_me";
  b.yourScore.ranking = yourRank;
  b.yourScore.score = yourRank ? static_cast<float>(1000 - yourRank) : 0;
  return b;
}

// Builds by hand the tree the renderer finds by name: Title, Description, rows "1" to "10" and
// "You". There is no core, so the tests play the service themselves: Load starts a request and
// Answer delivers its reply.
class ScoreboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSocialClientTypes();
    ASS::core.reset();
    // The board is a static and would carry over from one test to the next, so it is cleared on
    // both ends.
    CustomStoreScoreboardRenderer::board = {};
    screen_ = GameObject::Create("Board");
    screen_->SetActive(false);
    Label("Title", screen_);
    Label("Description", screen_);
    GameObject::Create("Image", screen_);
    for (int n = 1; n <= 10; ++n) {
      GameObject* row = GameObject::Create(std::to_string(n), screen_);
      row->AddComponent<engine::Button>();
      Label("Rank", row);
      Label("Name", row);
      Label("Score", row);
    }
    GameObject* you = GameObject::Create("You", screen_);
    Label("Rank", you);
    Label("Name", you);
    Label("Score", you);
    loading_ = GameObject::Create("Loading");
    renderer_ = screen_->AddComponent<CustomStoreScoreboardRenderer>();
    renderer_->loadingScreen = loading_;
    // Switched on last, when the rows and the loading screen are already in place.
    screen_->SetActive(true);
  }
  void TearDown() override { CustomStoreScoreboardRenderer::board = {}; }

  std::string Cell(int row, const char* cell) {
    return screen_->Find(std::to_string(row) + "/" + cell)->GetComponent<engine::Text>()->text();
  }
  // Tells whether a row is live: one listener on a filled row, none on an unused one.
  std::size_t Listeners(int row) {
    return screen_->Find(std::to_string(row))->GetComponent<engine::Button>()->onClick.size();
  }
  // Answers the screen's last request with `b`, and runs a frame.
  void Answer(const ASSScoreboard& b) {
    renderer_->OnBoard(b, renderer_->lastRequest());
    scene_.Tick(1.0 / 60);
  }

  engine::Scene scene_{"scoreboard-test"};
  engine::ScopedScene use_{scene_};
  GameObject* screen_ = nullptr;
  GameObject* loading_ = nullptr;
  CustomStoreScoreboardRenderer* renderer_ = nullptr;
};

// Seven scores leave rows 8 to 10 unused; the first and last of these are checked. The player's
// own place, 23, is shown under "You" although this page does not reach it.
TEST_F(ScoreboardTest, APageFillsItsRowsAndDashesTheRest) {
  EXPECT_FALSE(loading_->activeSelf());  // without the service nothing is on its way
  EXPECT_EQ(screen_->Find("Title")->GetComponent<engine::Text>()->text(), "Loading");
  renderer_->Load();
  Answer(Board(1, 7, 23));
  EXPECT_FALSE(loading_->activeSelf());
  EXPECT_EQ(screen_->Find("Title")->GetComponent<engine::Text>()->text(), "Best dressed");
  EXPECT_EQ(Cell(1, "Rank"), "1");
  EXPECT_EQ(Cell(1, "Name"), "sb_player1");
  EXPECT_EQ(Cell(1, "Score"), "999");
  EXPECT_EQ(Cell(7, "Rank"), "7");
  EXPECT_EQ(Listeners(7), 1u);
  for (int n : {8, 10}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Cell(n, "Rank"), "");
    EXPECT_EQ(Cell(n, "Name"), "-");
    EXPECT_EQ(Cell(n, "Score"), "-");
    EXPECT_EQ(Listeners(n), 0u);  // pressing an unused row does nothing
  }
  EXPECT_EQ(screen_->Find("You/Rank")->GetComponent<engine::Text>()->text(), "23");
  EXPECT_EQ(screen_->Find("You/Name")->GetComponent<engine::Text>()->text(), "sb_me");
  EXPECT_EQ(renderer_->yourRank(), 23);
}

// The cases run on one screen in turn, so a mark left from the case before would be caught. For
// ranks 21 to 30, sb_player23 stands in row 23 - 21 + 1 = 3.
TEST_F(ScoreboardTest, OnlyThePlayersOwnRowIsMarked) {
  renderer_->pathOwn = "Own";
  for (int n = 1; n <= 10; ++n) GameObject::Create("Own", screen_->Find(std::to_string(n)))->SetActive(false);
  auto marked = [&] {
    std::vector<int> rows;
    for (int n = 1; n <= 10; ++n)
      if (screen_->Find(std::to_string(n) + "/Own")->activeSelf()) rows.push_back(n);
    return rows;
  };
  struct Case {
    int first, count;
    std::string me;  // the signed-in player's name on the board
    std::vector<int> rows;
  };
  const std::vector<Case> cases = {
      {21, 10, "sb_player23", {3}},  // her page: her row only
      {31, 5, "sb_player23", {}},    // another page: no mark left from the one before
      {1, 10, "sb_player1", {1}},
      {1, 4, "", {}},  // nobody signed in: no row is hers
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    // The player's rank is 23 in all the cases, yet sb_player1 is marked in row 1: the name
    // decides, not the rank.
    ASSScoreboard b = Board(c.first, c.count, 23);
    b.yourScore.user.username = c.me;
    renderer_->Load();
    Answer(b);
    EXPECT_EQ(marked(), c.rows);
  }
}

// A page with fewer than ten rows is taken for the last one, so nine scores keep the page at 0 and
// ten let it move on. page() counts from 0 and changes with the call itself, before the reply is
// in.
TEST_F(ScoreboardTest, NextPageOnlyFromAFullPage) {
  renderer_->Load();
  Answer(Board(1, 9));
  renderer_->NextPage();
  EXPECT_EQ(renderer_->page(), 0);
  renderer_->Load();
  Answer(Board(1, 10));
  renderer_->NextPage();
  EXPECT_EQ(renderer_->page(), 1);
  Answer(Board(11, 10));
  EXPECT_EQ(Cell(1, "Rank"), "11");
  renderer_->BackPage();
  EXPECT_EQ(renderer_->page(), 0);
  renderer_->BackPage();  // nothing shown while the page loads: ignored
  EXPECT_EQ(renderer_->page(), 0);
}

// The page is (rank - 1) / 10 in whole numbers: rank 10 gives 0, 11 gives 1 and 35 gives 3. Rank
// 0, no place, leads to page 0 even though the case before it ended on page 1.
TEST_F(ScoreboardTest, YourPageFromYourRanking) {
  struct Case {
    int rank, page;
  };
  for (const Case c : {Case{10, 0}, Case{11, 1}, Case{0, 0}, Case{1, 0}, Case{35, 3}, Case{100000, 9999}}) {
    SCOPED_TRACE(c.rank);
    renderer_->Load();
    Answer(Board(1, 10, c.rank));
    renderer_->YourPage();
    EXPECT_EQ(renderer_->page(), c.page);
  }
}

// An empty reply to a later page undoes the step: the page number returns to 0, the rows keep
// ranks 31 to 40, and the static board is not replaced by the empty one.
TEST_F(ScoreboardTest, APagePastTheEndKeepsTheLastPage) {
  renderer_->Load();
  Answer(Board(31, 10));
  renderer_->NextPage();
  ASSERT_EQ(renderer_->page(), 1);
  Answer(ASSScoreboard{});  // the service has nothing there
  EXPECT_FALSE(loading_->activeSelf());  // not stuck loading
  EXPECT_EQ(renderer_->page(), 0);
  EXPECT_EQ(Cell(1, "Rank"), "31");
  EXPECT_EQ(CustomStoreScoreboardRenderer::board.id, "board1");
}

// Here no board has been shown yet, so there is nothing to go back to: the empty reply ends the
// loading and even the dashes are cleared.
TEST_F(ScoreboardTest, AnEmptyBoardSaysSoInsteadOfLoading) {
  // The screen's places start with a dash each, as the scene writes them.
  for (const std::string place : {"1", "5", "10", "You"})
    for (const char* cell : {"Name", "Score"}) screen_->Find(place + "/" + cell)->GetComponent<engine::Text>()->SetText("-");
  renderer_->Load();
  Answer(ASSScoreboard{});
  EXPECT_FALSE(loading_->activeSelf());
  EXPECT_EQ(screen_->Find("Title")->GetComponent<engine::Text>()->text(), "No scores yet");
  for (const std::string place : {"1", "5", "10", "You"})
    for (const char* cell : {"Name", "Score"})
      EXPECT_EQ(screen_->Find(place + "/" + cell)->GetComponent<engine::Text>()->text(), "") << place << " " << cell;
}

TEST_F(ScoreboardTest, StaleAndLateRepliesAreDropped) {
  renderer_->Load();
  // Kept from before the second Load, which makes this request out of date. A reply that carries
  // it must not touch the rows, so the rank is still blank after the frame.
  const auto first = renderer_->lastRequest();
  renderer_->Load();
  renderer_->OnBoard(Board(51, 10), first);  // the older request answers last
  scene_.Tick(1.0 / 60);
  EXPECT_EQ(Cell(1, "Rank"), "");
  Answer(Board(1, 10));
  EXPECT_EQ(Cell(1, "Rank"), "1");
}

TEST_F(ScoreboardTest, LongAndMarkedUpNamesAreShownSafely) {
  ASSScoreboard b = Board(1, 2);
  std::vector<ASSScore> scores(*b.top10);
  scores[0].user.username = "<b>" + std::string(300, 'x') + "</b>";
  b.top10 = MakeList(std::move(scores));
  renderer_->Load();
  Answer(b);
  const std::string shown = Cell(1, "Name");
  EXPECT_EQ(shown.find('<'), std::string::npos);
  // A character takes at most four bytes in UTF-8, so 41 of them fit in 164; the name given has
  // over 300.
  EXPECT_LE(shown.size(), 4u * 41);  // forty characters and the ellipsis
  EXPECT_NE(shown.find("xxxx"), std::string::npos);
  EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
}

// Summary works on the board alone, so no screen is built. The player's line is added only when
// the rank is past the third: rank 3 is not repeated, rank 4 is, and rank 12 follows directly on a
// board with one score. That last line has no line break, unlike those above it.
TEST(AllScoreboards, SummaryListsTheTopThreeAndYourPlaceBelowThem) {
  struct Case {
    int count, yourRank;
    std::string summary;
  };
  const std::vector<Case> cases = {
      {0, 0, ""},
      {2, 2, "1.\tsb_player1\n2.\tsb_player2\n"},
      {5, 3, "1.\tsb_player1\n2.\tsb_player2\n3.\tsb_player3\n"},
      {5, 4, "1.\tsb_player1\n2.\tsb_player2\n3.\tsb_player3\n4.\tsb_me"},
      {1, 12, "1.\tsb_player1\n12.\tsb_me"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(CustomStoreAllScoreboardsRenderer::Summary(Board(1, c.count, c.yourRank)), c.summary);
  }
}

}  // namespace
}  // namespace Loom::Social
