/*
 * Implements reactors that pass a bullet to child objects, send more bullets to the hub or run a
 * bound event list. The derived reactors hand their work to AfterDelay and then return true
 * without waiting for it, so a delayed reaction neither holds back nor blocks the reactors after
 * it.
 */
#include "events/explosive.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "events/game_manager.h"

namespace Loom::GMES {

bool Explosive::Fire(const std::string&) { return true; }

void Explosive::AfterDelay(std::function<void()> action) {
  // A zero or negative delay runs the action before AfterDelay returns, inside the caller's own
  // Fire.
  if (delay > 0) Invoke(delay, std::move(action));
  else action();
}

void Explosive::Reflect(engine::TypeBuilder<Explosive>& t) {
  t.Field("delay", &Explosive::delay).Method("Fire", static_cast<bool (Explosive::*)(const std::string&)>(&Explosive::Fire));
}

bool ExplosiveFireChilds::Fire(const std::string& bullet) {
  // The bullet is captured by copy because the caller's string may be gone when a delayed action
  // runs.
  AfterDelay([this, bullet] {
    // By index: a reactor below may add or remove children while we walk them.
    engine::GameObject& self = gameObject();
    for (std::size_t i = 0; i < self.childCount(); ++i) GameManager::FireTransform(self.child(i), bullet);
  });
  return true;
}

void ExplosiveFireChilds::Reflect(engine::TypeBuilder<ExplosiveFireChilds>& t) {
  t.Method("Fire", static_cast<void (ExplosiveFireChilds::*)()>(&ExplosiveFireChilds::Fire));
}

bool ExplosiveFireEventBullet::Fire(const std::string&) {
  // The hub is looked up before any delay, so a missing one can still block the later reactors.
  GameManager* hub = GetComponentInParent<GameManager>();
  if (!hub) {
    engine::Log::Error("Game Manager not found in parents");
    return false;
  }
  AfterDelay([this, target = engine::Handle<GameManager>(hub)] {
    for (std::size_t i = 0; i < bullets.size(); ++i) {
      // Resolved again for each bullet, since firing the previous one may have destroyed the hub.
      GameManager* h = target.get();
      if (!h) return;  // the hub went away while we waited
      h->FireEvent(bullets[i]);
    }
  });
  return true;
}

void ExplosiveFireEventBullet::Reflect(engine::TypeBuilder<ExplosiveFireEventBullet>& t) {
  t.Field("bullets", &ExplosiveFireEventBullet::bullets)
      .Method("Fire", static_cast<void (ExplosiveFireEventBullet::*)()>(&ExplosiveFireEventBullet::Fire));
}

bool ExplosiveFireBoundEvent::Fire(const std::string&) {
  AfterDelay([this] { onFire.Invoke(); });
  return true;
}

void ExplosiveFireBoundEvent::Reflect(engine::TypeBuilder<ExplosiveFireBoundEvent>& t) {
  t.Field("onFire", &ExplosiveFireBoundEvent::onFire)
      .Method("Fire", static_cast<void (ExplosiveFireBoundEvent::*)()>(&ExplosiveFireBoundEvent::Fire));
}

}  // namespace Loom::GMES
