/*
 * Loads a scoreboard page by page and draws it into the screen's fixed rows. Go() empties `board`,
 * numbers the request and asks the client; OnBoard() takes the reply, or puts the earlier page
 * back, and raises `updated`; the next Update() then calls Render(). A changed user name raises
 * the same flag, so the board in hand is redrawn without a new request. Since `board` is empty
 * while a page is out, NextPage() and BackPage() do nothing until the reply is in. Render() also
 * messages the rows, whose own components fill in the rest.
 */
#include "social/ui/custom_store_scoreboard_renderer.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/messages.h"
#include "social/ass_custom.h"
#include "social/ui/social_table.h"

namespace Loom::Social {

namespace {

// Scores are whole points on every board this game has; fractions are shown when present.
std::string ScoreText(float score) {
  // The bound keeps the cast within long long and leaves infinity to the plain format. 1200.0
  // gives "1200", 12.5 gives "12.5".
  if (std::nearbyint(score) == score && std::fabs(score) < 1e15f) return fmt::format("{}", static_cast<long long>(score));
  return fmt::format("{}", score);
}

std::string BoardIcon(const std::string& gameId, const std::string& boardId) {
  return "games/" + gameId + "/scoreboards/" + boardId + "/icon.png";
}

}  // namespace

void CustomStoreScoreboardRenderer::OnEnable() {
  SetLabel(&gameObject(), pathTitle, ASS_CUSTOM::Translate(textLoading));
  SetLabel(&gameObject(), pathDescription, ASS_CUSTOM::Translate(textLoading));
  auto client = ASS_CUSTOM::Instance();
  ShowLoading(client != nullptr);  // without the service nothing is on its way
  if (!client) return;
  engine::Handle<CustomStoreScoreboardRenderer> self(this);
  // Names arrive from the connection: the redraw is moved to the main thread.
  nameListener_ = client->AddUserNameUpdateListener([self](const std::string&, const std::string&) {
    engine::MainThread::Post([self] {
      if (auto* s = self.get()) s->updated = true;
    });
  });
  // Set only once a listener exists. OnDisable() relies on it, so a screen opened without the
  // client has nothing to remove.
  listening_ = true;
  Load();
}

void CustomStoreScoreboardRenderer::OnDisable() {
  if (!listening_) return;
  listening_ = false;
  if (auto client = ASS_CUSTOM::Instance()) client->RemoveUserNameUpdateListener(nameListener_);
}

void CustomStoreScoreboardRenderer::ShowLoading(bool on) {
  if (auto* o = loadingScreen.get()) o->SetActive(on);
}

void CustomStoreScoreboardRenderer::Load() { Go(page_); }

void CustomStoreScoreboardRenderer::Go(std::int32_t page) {
  // Only a page that really arrived is kept. If YourPage() is pressed while page 3 is still
  // loading, `board` is empty and the fallback stays page 2, the last one shown.
  if (!board.id.empty()) {
    previous_ = board;
    previousPage_ = page_;
  }
  page_ = page;
  ShowLoading(true);
  board = ASSScoreboard{};
  // The callback carries this number, so the reply to an earlier call no longer equals request_ in
  // OnBoard().
  const std::uint64_t request = ++request_;
  auto client = ASS_CUSTOM::Instance();
  if (!client) {
    ShowLoading(false);
    return;
  }
  engine::Handle<CustomStoreScoreboardRenderer> self(this);
  client->LoadScoreboard(ASS_CUSTOM::lastLeaderboard, [self, request](const ASSScoreboard& reply) {
    if (auto* s = self.get()) s->OnBoard(reply, request);
  }, page_);
}

void CustomStoreScoreboardRenderer::OnBoard(const ASSScoreboard& reply, std::uint64_t request) {
  if (request != request_) return;  // a newer page was asked for meanwhile
  // The check of top10 here is what lets Render() and NextPage() read it unchecked whenever
  // `board` has an id.
  if (reply.id.empty() || !reply.top10 || reply.top10->empty()) {
    ShowLoading(false);
    // Past the last page (or refused): the page that was shown comes back.
    if (!previous_.id.empty() && page_ > 0) {
      // The page number goes back together with the board, so that NextPage() and BackPage() count
      // from the page on screen.
      board = previous_;
      page_ = previousPage_;
      updated = true;
      return;
    }
    // Nothing to show at all: the header says so instead of "Loading", over empty places
    // rather than eleven rows of dashes.
    SetLabel(&gameObject(), pathTitle, ASS_CUSTOM::Translate("No scores yet"));
    SetLabel(&gameObject(), pathDescription, "");
    ClearPlaces("");
    return;
  }
  board = reply;
  updated = true;
}

void CustomStoreScoreboardRenderer::Update() {
  if (!updated) return;
  Render();
  updated = false;
}

void CustomStoreScoreboardRenderer::ClearPlaces(const std::string& mark) {
  engine::GameObject* root = &gameObject();
  for (int n = 1; n <= 10; ++n) {
    engine::GameObject* row = root->Find(pathIndex + std::to_string(n));
    SetLabel(row, pathRank, "");
    SetLabel(row, pathName, mark);
    SetLabel(row, pathScore, mark);
    OnPress(row, "", {});
    ShowOwn(row, false);
    ShowChild(row, pathPlayer, false);
  }
  // The player's own row only loses its words when there is nothing at all to show.
  if (mark.empty())
    if (engine::GameObject* you = root->Find(pathYou)) {
      SetLabel(you, pathRank, "");
      SetLabel(you, pathName, "");
      SetLabel(you, pathScore, "");
      ShowChild(you, pathPlayer, false);
    }
}

void CustomStoreScoreboardRenderer::Render() {
  ShowLoading(false);
  if (board.id.empty()) return;
  engine::GameObject* root = &gameObject();
  auto client = ASS_CUSTOM::Instance();
  const std::string gameId = client ? client->game_id : std::string();
  SetLabel(root, pathTitle, ASS_CUSTOM::Translate(board.name));
  SetLabel(root, pathDescription, ASS_CUSTOM::Translate(board.description));
  LoadPicture(root, pathImage, BoardIcon(gameId, board.id));
  auto rowAt = [&](int n) { return root->Find(pathIndex + std::to_string(n)); };
  // All ten places are reset first because a page may be shorter: with 7 scores, rows 8 to 10 keep
  // the dashes and show no player.
  ClearPlaces("-");
  int n = 0;
  for (const ASSScore& s : *board.top10) {
    if (++n > 10) break;
    engine::GameObject* row = rowAt(n);
    if (!row) continue;
    SetLabel(row, pathRank, std::to_string(s.ranking));
    SetLabel(row, pathName, SafeName(s.user.name().empty() ? s.user.username : s.user.name()));
    SetLabel(row, pathScore, ScoreText(s.score));
    ShowChild(row, pathPlayer, !s.user.username.empty());  // before the broadcast: hidden parts hear nothing
    engine::BroadcastMessage(*row, BroadcastUserMethod, s.user.username);
    // Without the empty check, a player with no username on the board and a score with none would
    // compare equal, and that row would be marked as hers.
    ShowOwn(row, !board.yourScore.user.username.empty() && s.user.username == board.yourScore.user.username);
    // A copy, since `s` lives in `board`, which the next Go() replaces while the row can still be
    // pressed.
    const std::string username = s.user.username;
    OnPress(row, "", [username] {
      if (auto c = ASS_CUSTOM::Instance()) c->ShowUserProfile(username);
    });
  }
  if (engine::GameObject* you = root->Find(pathYou)) {
    const ASSScore& y = board.yourScore;
    SetLabel(you, pathRank, y.ranking > 0 ? std::to_string(y.ranking) : "-");
    SetLabel(you, pathName, SafeName(y.user.name().empty() ? y.user.username : y.user.name()));
    SetLabel(you, pathScore, ScoreText(y.score));
    ShowChild(you, pathPlayer, !y.user.username.empty());
    engine::BroadcastMessage(*you, BroadcastUserMethod, y.user.username);
  }
  // Kept apart from `board`, which Go() empties, so YourPage() also works while a page is loading.
  yourRank_ = board.yourScore.ranking;
  // The board itself is in `board`; receivers are told which one.
  engine::BroadcastMessage(*root, BroadcastRenderMethod, board.id);
}

void CustomStoreScoreboardRenderer::ShowChild(engine::GameObject* row, const std::string& path, bool on) {
  if (!row || path.empty()) return;
  if (engine::GameObject* child = row->Find(path)) child->SetActive(on);
}

void CustomStoreScoreboardRenderer::ShowOwn(engine::GameObject* row, bool on) {
  if (!row || pathOwn.empty()) return;
  if (engine::GameObject* mark = row->Find(pathOwn)) mark->SetActive(on);
}

void CustomStoreScoreboardRenderer::NextPage() {
  // Ten scores make a full page. On a board of exactly 20 places page 1 can still move on; page 2
  // then comes back empty and OnBoard() restores page 1.
  if (board.id.empty() || board.top10->size() <= 9) return;
  Go(page_ + 1);
}

void CustomStoreScoreboardRenderer::BackPage() {
  if (page_ <= 0 || board.id.empty()) return;
  Go(page_ - 1);
}

void CustomStoreScoreboardRenderer::YourPage() {
  // Ranks start at 1 and pages at 0: rank 10 gives 9 / 10 = page 0, rank 11 gives 10 / 10 = page
  // 1. With no known rank it opens the top page.
  Go(yourRank_ > 0 ? (yourRank_ - 1) / 10 : 0);
}

void CustomStoreScoreboardRenderer::Reflect(engine::TypeBuilder<CustomStoreScoreboardRenderer>& t) {
  using S = CustomStoreScoreboardRenderer;
  // The two Broadcast names are fields, so a changed value has to match a method the rows'
  // components register, as the defaults match the row binders.
  t.Field("pathYou", &S::pathYou)
      .Field("pathIndex", &S::pathIndex)
      .Field("pathRank", &S::pathRank)
      .Field("pathScore", &S::pathScore)
      .Field("pathName", &S::pathName)
      .Field("pathOwn", &S::pathOwn)
      .Field("pathPlayer", &S::pathPlayer)
      .Field("BroadcastUserMethod", &S::BroadcastUserMethod)
      .Field("BroadcastRenderMethod", &S::BroadcastRenderMethod)
      .Field("pathTitle", &S::pathTitle)
      .Field("pathDescription", &S::pathDescription)
      .Field("pathImage", &S::pathImage)
      .Field("textLoading", &S::textLoading)
      .Field("textPleaseWait", &S::textPleaseWait)
      .Field("loadingScreen", &S::loadingScreen)
      .Method("Load", &S::Load)
      .Method("Render", &S::Render)
      .Method("NextPage", &S::NextPage)
      .Method("BackPage", &S::BackPage)
      .Method("YourPage", &S::YourPage);
}

}  // namespace Loom::Social
