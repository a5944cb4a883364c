/*
 * Ties a component's enabled state to the listener registry and answers PASS by default, so merely
 * hearing a bullet does not mark it as handled.
 */
#include "events/game_event_listener.h"

#include "events/listener_registry.h"

namespace Loom::GMES {

ListenerState GameEventListener::OnFire(const std::string&) { return ListenerState::PASS; }

void GameEventListener::OnEnable() { SignIn(); }
void GameEventListener::OnDisable() { SignOut(); }
void GameEventListener::SignIn() { ListenerRegistry::Add(*this); }
void GameEventListener::SignOut() { ListenerRegistry::Remove(*this); }

void GameEventListener::Reflect(engine::TypeBuilder<GameEventListener>& t) {
  t.Method("OnFire", &GameEventListener::OnFire);
}

}  // namespace Loom::GMES
