// The enabled-listener registry: every GameEventListener that is enabled on an object shown
// in hierarchy, in the order they were enabled.
//
// Dispatching a bullet must not cost a walk over a scene of thousands of objects, so
// listeners sign in on OnEnable and out on OnDisable instead of being searched for. Removal
// swaps the last entry into the gap (O(1)); the hub only promises "every listener is called",
// not an order among them. Listeners of every loaded scene share the list; the hub skips
// those of other scenes. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

namespace Loom::GMES {

class GameEventListener;

class ListenerRegistry {
 public:
  static void Add(GameEventListener& l);     // no effect when already in
  static void Remove(GameEventListener& l);  // no effect when not in
  static bool Contains(const GameEventListener& l);
  static const std::vector<GameEventListener*>& All();
  static std::size_t size() { return All().size(); }
};

}  // namespace Loom::GMES
