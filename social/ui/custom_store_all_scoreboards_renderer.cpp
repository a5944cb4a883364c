/*
 * Fetches the game's scoreboards when enabled and lists them with a short ranking each. The answer
 * is stored by OnScoreboards and drawn by the next Update, so rows are built in the frame loop and
 * not inside the client's callback. Render rebuilds the whole table each time.
 */
#include "social/ui/custom_store_all_scoreboards_renderer.h"

#include "engine/core/game_object.h"
#include "social/ass_custom.h"
#include "social/ui/social_table.h"

namespace Loom::Social {

namespace {
// Falls back to the user name while no display name is known, and passes either one through
// SafeName.
std::string Shown(const ASSUser& u) { return SafeName(u.name().empty() ? u.username : u.name()); }
}  // namespace

void CustomStoreAllScoreboardsRenderer::OnEnable() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return;
  if (auto* o = loadingScreen.get()) o->SetActive(true);
  // Not "no scoreboards yet" before the answer says so.
  if (auto* o = notFound.get()) o->SetActive(false);
  engine::Handle<CustomStoreAllScoreboardsRenderer> self(this);
  client->LoadScoreboards([self](const ASSList<ASSScoreboard>& list) {
    if (auto* s = self.get()) s->OnScoreboards(list);
  });
}

void CustomStoreAllScoreboardsRenderer::OnScoreboards(const ASSList<ASSScoreboard>& list) {
  // Null is replaced by an empty list, since Render dereferences it without a check.
  scoreboards = list ? list : MakeList<ASSScoreboard>();
  updated = true;
}

void CustomStoreAllScoreboardsRenderer::Update() {
  if (!updated) return;
  updated = false;
  Render();
}

// With four entries and an own ranking of 7 this gives places 1 to 3 and then "7.\t" with the
// player's name. An own ranking of 2 adds nothing, as the player is expected among the first
// three, and neither does 0.
std::string CustomStoreAllScoreboardsRenderer::Summary(const ASSScoreboard& board) {
  std::string out;
  int n = 0;
  for (const ASSScore& s : *board.top10) {
    if (++n > 3) break;
    // The number is the position in top10, not a ranking stored in the score.
    out += std::to_string(n) + ".\t" + Shown(s.user) + "\n";
  }
  if (board.yourScore.ranking > 3) out += std::to_string(board.yourScore.ranking) + ".\t" + Shown(board.yourScore.user);
  return out;
}

void CustomStoreAllScoreboardsRenderer::Render() {
  if (auto* o = loadingScreen.get()) o->SetActive(false);
  if (auto* p = proto.get()) p->SetActive(false);
  ClearTable(table.get());
  auto client = ASS_CUSTOM::Instance();
  const std::string gameId = client ? client->game_id : std::string();
  int rows = 0;
  for (const ASSScoreboard& b : *scoreboards) {
    engine::GameObject* row = AddRow(proto.get(), table.get());
    if (!row) break;
    ++rows;
    SetLabel(row, "Description", ASS_CUSTOM::Translate(b.description));
    SetLabel(row, "Title", ASS_CUSTOM::Translate(b.name));
    LoadPicture(row, "Image", "games/" + gameId + "/scoreboards/" + b.id + "/icon.png");
    // Copied because the press comes later, when the list may have been replaced; the client is
    // looked up again then for the same reason.
    const std::string id = b.id;
    OnPress(row, "", [id] {
      if (auto c = ASS_CUSTOM::Instance()) c->ShowLeaderboard(id);
    });
    SetLabel(row, "Scores", Summary(b));
  }
  // Also shown when boards exist but no row could be made.
  if (auto* o = notFound.get()) o->SetActive(rows == 0);
}

void CustomStoreAllScoreboardsRenderer::Reflect(engine::TypeBuilder<CustomStoreAllScoreboardsRenderer>& t) {
  using S = CustomStoreAllScoreboardsRenderer;
  t.Field("table", &S::table)
      .Field("proto", &S::proto)
      .Field("loadingScreen", &S::loadingScreen)
      .Field("notFound", &S::notFound)
      .Method("Render", &S::Render);
}

}  // namespace Loom::Social
