// CustomStoreScoreboardRenderer: one scoreboard, ten places a page. The rows are fixed children
// of the screen (pathIndex + 1 ... pathIndex + 10) with rank, name and score cells, and pathYou
// holds the player's own place. The service pages the board: the screen asks for one page at a
// time (0 = the top ten), so its cost does not grow with the board. NextPage() moves on while a
// page is full, BackPage() back, YourPage() to the page with the player's own place.
//
// Replies that come after the screen is closed, or after a newer page was asked for, are
// dropped. A page past the end comes back empty: the page shown before stays. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "social/ass_records.h"

namespace engine {
class GameObject;
}

namespace Loom::Social {

class CustomStoreScoreboardRenderer : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreScoreboardRenderer, engine::Component)

 public:
  // The page on screen; empty (no id) while none is.
  static inline ASSScoreboard board;

  std::string pathYou = "You";
  std::string pathIndex = "";
  std::string pathRank = "Rank", pathScore = "Score", pathName = "Name";
  // A child of each row shown only on the player's own row, so she finds herself on the page
  // ("" for none).
  std::string pathOwn = "";
  // The child of a place shown only while the place holds a player (its picture and buttons),
  // so an empty place offers nothing for whoever it showed before; "" when there is none.
  std::string pathPlayer = "";
  std::string BroadcastUserMethod = "RefleshUsername";
  std::string BroadcastRenderMethod = "RefleshScoreboard";
  std::string pathTitle = "Title", pathDescription = "Description", pathImage = "Image";
  std::string textLoading = "Loading";
  std::string textPleaseWait = "Please wait";
  // Shown while a page is on its way.
  engine::Handle<engine::GameObject> loadingScreen;

  void Load();
  void Render();
  void NextPage();
  void BackPage();
  void YourPage();
  // What a page's reply does (Load's callback); `request` is the Load it answers.
  void OnBoard(const ASSScoreboard& reply, std::uint64_t request);

  std::int32_t page() const { return page_; }
  std::int32_t yourRank() const { return yourRank_; }
  // The id of the last Load, which OnBoard must name to be heard.
  std::uint64_t lastRequest() const { return request_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<CustomStoreScoreboardRenderer>& t);

 private:
  void ShowLoading(bool on);
  void ShowOwn(engine::GameObject* row, bool on);
  // Every place (and the player's own row) set to `mark`, with no player, picture or tap.
  void ClearPlaces(const std::string& mark);
  void ShowChild(engine::GameObject* row, const std::string& path, bool on);
  // Asks for `page`, keeping the page shown now to fall back on.
  void Go(std::int32_t page);
  std::int32_t page_ = 0;
  std::int32_t yourRank_ = 0;
  bool updated = false;
  std::uint64_t request_ = 0;
  std::uint64_t nameListener_ = 0;
  bool listening_ = false;
  // The page shown before a Load, put back when the asked page turns out to be past the end.
  ASSScoreboard previous_;
  std::int32_t previousPage_ = 0;
};

}  // namespace Loom::Social
