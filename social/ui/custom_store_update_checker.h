// CustomStoreUpdateChecker: tells the player when the game's data is out of date. Every
// checkPeriod seconds (the first time at once with check_onStart) it asks the service for the
// remote settings; updatePanel is hidden while "last_db_version" matches the saved game's data
// version and shown when it does not. Settings without "last_db_version" change nothing.
// Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

namespace Loom::Social {

class CustomStoreUpdateChecker : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreUpdateChecker, engine::Component)

 public:
  engine::Handle<engine::GameObject> updatePanel;
  float checkPeriod = 120;
  bool check_onStart = false;

  void Check();
  // What a reply does (Check's callback).
  void OnSettings(bool ok, const std::map<std::string, std::string>& settings);

  void Start() override;

  static void Reflect(engine::TypeBuilder<CustomStoreUpdateChecker>& t);
};

}  // namespace Loom::Social
