// CustomStoreFriendSelector: the friend picker. Lists the player's friends; a press selects a
// friend (one at a time in single mode, several in multiple mode) or unselects them. Done()
// and Cancel() close it and tell the waiting callback true or false. The selection, mode and
// callback are shared (static): the screen that opens the picker sets them. Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "social/ass.h"

namespace engine {
class GameObject;
}

namespace Loom::Social {

class CustomStoreFriendSelector : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreFriendSelector, engine::Component)

 public:
  engine::Handle<engine::GameObject> table, proto, notFound;
  static inline std::map<std::string, ASSUser> selected;
  static inline ASS::ResultCallback callback;
  static inline bool multiple = false;

  void Render();
  void Render(bool clear);
  void Done();
  void Cancel();
  // What pressing a friend's row does.
  void Press(const ASSUser& user);

  void OnEnable() override;

  static void Reflect(engine::TypeBuilder<CustomStoreFriendSelector>& t);

 private:
  void Close(bool result);
};

}  // namespace Loom::Social
