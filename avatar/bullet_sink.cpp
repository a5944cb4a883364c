#include "avatar/bullet_sink.h"

#include "engine/log/log.h"
#if AVATAR_HAS_EVENTS
#include "events/game_manager.h"
#endif

namespace Loom::Avatar {
namespace {
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

void FireBullet(const std::string& bullet) {
  if (Sink()) {
    Sink()(bullet);
    return;
  }
#if AVATAR_HAS_EVENTS
  if (GMES::GameManager::Instance()) {
    GMES::GameManager::Fire(bullet);
    return;
  }
#endif
  // No hub in this scene: the bullet has no reactor to reach, but the player's action
  // should still leave a trace.
  engine::Log::Info("Bullet without event hub: " + bullet);
}

void SetBulletSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }

}  // namespace Loom::Avatar
