/*
 * Passes each bullet to the event hub, when MKT_WITH_EVENT_HUB is defined, and then to the single
 * tap kept in a function-local static.
 */
#include "market/bullets.h"

#ifdef MKT_WITH_EVENT_HUB
#include "events/game_manager.h"
#endif

namespace Loom::MKT {

namespace {
BulletTap& Tap() {
  static BulletTap tap;
  return tap;
}
}  // namespace

void FireBullet(const std::string& bullet) {
#ifdef MKT_WITH_EVENT_HUB
  Loom::GMES::GameManager::Fire(bullet);
#endif
  if (auto& t = Tap()) t(bullet);
}

BulletTap SetBulletTap(BulletTap tap) {
  BulletTap old = std::move(Tap());
  Tap() = std::move(tap);
  return old;
}

}  // namespace Loom::MKT
