// AchievementRewardManager: mirrors the player's achievements on the social service. Each
// configured achievement shows or hides its related objects by whether it is unlocked, runs
// `ifUnlocked` / `ifNotUnlocked`, and grants its `reward` once per saved game (the ids already
// rewarded are kept in the persistent state's achievementsRewarded). It refreshes when enabled
// and whenever notifications arrive; without a signed-in player it tries again every 5 s.
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

namespace Loom::Rewards {

struct AchievementConfigration {
  std::string achievementID;
  std::vector<engine::Handle<engine::GameObject>> relatedSceneObjects;
  engine::EventList ifUnlocked, ifNotUnlocked, reward;

  static void Reflect(engine::TypeBuilder<AchievementConfigration>& t);
};

// Marks an object as belonging to an achievement; no behaviour of its own.
class IfAchievementUnlocked : public engine::Component {
  DRESSUP_COMPONENT(IfAchievementUnlocked, engine::Component)

 public:
  std::string achievementId;

  static void Reflect(engine::TypeBuilder<IfAchievementUnlocked>& t);
};

class AchievementRewardManager : public engine::Component {
  DRESSUP_COMPONENT(AchievementRewardManager, engine::Component)

 public:
  std::vector<AchievementConfigration> achievements;
  bool refleshOnNotification = true;
  bool refleshOnEnable = true;

  void Reflesh();
  AchievementConfigration* GetConfigration(const std::string& id);

  bool isLocked() const { return isLocked_; }

  void OnEnable() override;

  static void Reflect(engine::TypeBuilder<AchievementRewardManager>& t);

 private:
  void Subscribe();
  void Lock() { isLocked_ = true; }
  void DeLock() { isLocked_ = false; }

  bool listeningNotifications_ = false;
  bool isLocked_ = false;
};

}  // namespace Loom::Rewards
