/*
 * Keeps the enabled listeners in one shared vector, with each listener holding its own index in
 * registrySlot_, so joining, leaving and membership tests need no search.
 */
#include "events/listener_registry.h"

#include "events/game_event_listener.h"

namespace Loom::GMES {

namespace {
std::vector<GameEventListener*>& List() {
  static std::vector<GameEventListener*> list;
  return list;
}
}  // namespace

void ListenerRegistry::Add(GameEventListener& l) {
  if (l.registrySlot_ >= 0) return;
  auto& list = List();
  l.registrySlot_ = static_cast<std::int32_t>(list.size());
  list.push_back(&l);
}

void ListenerRegistry::Remove(GameEventListener& l) {
  if (l.registrySlot_ < 0) return;
  auto& list = List();
  const auto slot = static_cast<std::size_t>(l.registrySlot_);
  GameEventListener* last = list.back();
  list[slot] = last;
  last->registrySlot_ = static_cast<std::int32_t>(slot);
  list.pop_back();
  // Has to come last: when l is itself the final entry, the swap above has just written its slot
  // again.
  l.registrySlot_ = -1;
}

bool ListenerRegistry::Contains(const GameEventListener& l) { return l.registrySlot_ >= 0; }

const std::vector<GameEventListener*>& ListenerRegistry::All() { return List(); }

}  // namespace Loom::GMES
