// GameEventListener: a component that hears every bullet the hub dispatches, by event name.
//
// Listeners sign in with the enabled-listener registry while they are enabled on a shown
// object, so the hub reaches them without walking the scene. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "events/listener_state.h"

namespace Loom::GMES {

class GameEventListener : public engine::Component {
  DRESSUP_COMPONENT(GameEventListener, engine::Component)

 public:
  // The base takes nothing.
  virtual ListenerState OnFire(const std::string& event_name);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<GameEventListener>& t);

 protected:
  // Derived classes that override OnEnable/OnDisable must call these.
  void SignIn();
  void SignOut();

 private:
  friend class ListenerRegistry;
  std::int32_t registrySlot_ = -1;
};

}  // namespace Loom::GMES
