// CustomStoreAchievementRenderer: the player's achievements, optionally only the unlocked ones,
// each with name, description, icon and a locked or unlocked mark. The list is asked for every
// time the screen opens; `loadingScreen` shows until it arrives. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "social/ass.h"

namespace engine {
class GameObject;
class Text;
class Toggle;
}  // namespace engine
namespace Loom::Kestrel {
class KestrelImageLoader;
}

namespace Loom::Social {

class CustomStoreAchievementRenderer : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreAchievementRenderer, engine::Component)

 public:
  engine::Handle<engine::Toggle> openOnly;
  engine::Handle<engine::GameObject> table, proto, loadingScreen, notFound;
  engine::Handle<engine::Text> proto_title, proto_desc;
  engine::Handle<engine::GameObject> proto_locked, proto_unlocked;
  engine::Handle<Kestrel::KestrelImageLoader> proto_image;
  ASSList<ASSAchievement> achievements = MakeList<ASSAchievement>();

  void Reflesh();
  void Render();
  void OnAchievements(const ASSList<ASSAchievement>& list);
  std::size_t rowCount() const { return rows_; }

  void OnEnable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<CustomStoreAchievementRenderer>& t);

 private:
  bool updated = false;
  std::size_t rows_ = 0;
};

}  // namespace Loom::Social
