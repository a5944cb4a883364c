// CustomStoreAllScoreboardsRenderer: the list of the game's scoreboards, one row each with its
// name, description, icon and the first three places (plus the player's own place below the
// third); pressing a row opens that board. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "social/ass_records.h"

namespace engine {
class GameObject;
}

namespace Loom::Social {

class CustomStoreAllScoreboardsRenderer : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreAllScoreboardsRenderer, engine::Component)

 public:
  engine::Handle<engine::GameObject> table, proto;
  // Shown while the list is on its way; `notFound` when there are no boards.
  engine::Handle<engine::GameObject> loadingScreen, notFound;
  ASSList<ASSScoreboard> scoreboards = MakeList<ASSScoreboard>();

  void Render();
  void OnScoreboards(const ASSList<ASSScoreboard>& list);
  // The row's "Scores" text: "1.\tname\n" for each of the first three, then the player's own
  // place when it is below the third.
  static std::string Summary(const ASSScoreboard& board);

  void OnEnable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<CustomStoreAllScoreboardsRenderer>& t);

 private:
  bool updated = false;
};

}  // namespace Loom::Social
