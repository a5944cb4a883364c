// Reactors: components on the hub's event objects (the child at path "Game/Start" reacts to
// "Game/Start"). The hub calls Fire(bullet) on each Explosive of that object in component
// order; one that answers false stops the rest of that object (a condition gate does so).
//
// A `delay` above 0 defers the reaction by that many seconds of game time (a deferred call
// owned by the reactor, dropped if it is destroyed first); the hub may be dispatching other
// bullets by then. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace Loom::GMES {

// Marks every component that takes part in bullets.
class BulletBehaviour : public engine::Component {
  DRESSUP_COMPONENT(BulletBehaviour, engine::Component)
};

class Explosive : public BulletBehaviour {
  DRESSUP_COMPONENT(Explosive, BulletBehaviour)

 public:
  float delay = 0;
  // Does nothing; true lets the later reactors run.
  virtual bool Fire(const std::string& bullet);

  static void Reflect(engine::TypeBuilder<Explosive>& t);

 protected:
  // Runs `action` now, or after `delay` seconds when delay > 0.
  void AfterDelay(std::function<void()> action);
};

// Passes the bullet on to each direct child object in child order (their reactors run).
class ExplosiveFireChilds : public Explosive {
  DRESSUP_COMPONENT(ExplosiveFireChilds, Explosive)

 public:
  bool Fire(const std::string& bullet) override;
  void Fire() { Fire(std::string()); }  // for event lists
  static void Reflect(engine::TypeBuilder<ExplosiveFireChilds>& t);
};

// Fires its own bullets through the hub above it (queued behind the current dispatch).
// Without a hub on its object or an ancestor it reports it and blocks.
class ExplosiveFireEventBullet : public Explosive {
  DRESSUP_COMPONENT(ExplosiveFireEventBullet, Explosive)

 public:
  std::vector<std::string> bullets;
  bool Fire(const std::string& bullet) override;
  void Fire() { Fire(std::string()); }
  static void Reflect(engine::TypeBuilder<ExplosiveFireEventBullet>& t);
};

// Runs an editor-bound event list.
class ExplosiveFireBoundEvent : public Explosive {
  DRESSUP_COMPONENT(ExplosiveFireBoundEvent, Explosive)

 public:
  engine::EventList onFire;
  bool Fire(const std::string& bullet) override;
  void Fire() { Fire(std::string()); }
  static void Reflect(engine::TypeBuilder<ExplosiveFireBoundEvent>& t);
};

}  // namespace Loom::GMES
