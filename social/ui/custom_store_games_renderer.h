// CustomStoreGamesRenderer: the maker's other games from the client's catalogue, active ones only:
// name, kind, price ("Free" at 0) and icon; a press shows the description, and the platform
// buttons (PC, Android, iOS, WEB) open the store pages the game lists. Until the catalogue has
// arrived it tries again every second, with `loadingScreen` shown; `notFound` says when no game
// is listed. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

namespace Loom::Social {

class CustomStoreGamesRenderer : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreGamesRenderer, engine::Component)

 public:
  engine::Handle<engine::GameObject> table, proto;
  engine::Handle<engine::GameObject> notFound, loadingScreen;  // optional

  void Render();
  std::size_t rowCount() const { return rows_; }

  void OnEnable() override;

  static void Reflect(engine::TypeBuilder<CustomStoreGamesRenderer>& t);

 private:
  std::size_t rows_ = 0;
};

}  // namespace Loom::Social
