/*
 * Keeps scene objects and rewards in step with the achievements the social service reports.
 * Reflesh needs a signed-in player, then subscribes, takes a short lock and asks for the list; the
 * answer runs each configured achievement's events and pays new rewards. Subscribe makes later
 * notifications call Reflesh again. Callbacks given to the service hold a handle, since the
 * component may be gone when they run.
 */
#include "monetisation/achievement_reward_manager.h"

#include <algorithm>

#include "db/database.h"
#include "engine/core/game_object.h"
#include "social/iasscore.h"

namespace Loom::Rewards {

void AchievementRewardManager::OnEnable() {
  if (refleshOnEnable) Reflesh();
  else Subscribe();
}

AchievementConfigration* AchievementRewardManager::GetConfigration(const std::string& id) {
  for (auto& c : achievements)
    if (c.achievementID == id) return &c;
  return nullptr;
}

void AchievementRewardManager::Subscribe() {
  Social::IASSCORE* core = Social::ASS::core.get();
  // The flag is never reset, so enabling the component again adds no second listener. Without a
  // core it stays false and a later call can still subscribe.
  if (!refleshOnNotification || !core || listeningNotifications_) return;
  listeningNotifications_ = true;
  engine::Handle<AchievementRewardManager> self(this);
  core->ListenNotifications([self](const Social::ASSNotification&) {
    if (auto* m = self.get()) m->Reflesh();
  });
}

void AchievementRewardManager::Reflesh() {
  Social::IASSCORE* core = Social::ASS::core.get();
  if (!core || core->GetProfile().username.empty()) {
    Invoke(5, [this] { Reflesh(); });  // nobody signed in yet
    return;
  }
  Subscribe();
  // A request during the lock is dropped, not queued.
  if (isLocked_) return;
  Lock();
  // The lock ends by time and not by the answer, so a service that never replies cannot block
  // later refreshes.
  Invoke(0.5, [this] { DeLock(); });
  engine::Handle<AchievementRewardManager> self(this);
  core->LoadAchievements(
      [self](const Social::ASSList<Social::ASSAchievement>& list) {
        AchievementRewardManager* m = self.get();
        if (!m || !list) return;
        auto& rewarded = DB::Database::Instance()->achievementsRewarded;
        for (const auto& a : *list) {
          AchievementConfigration* c = m->GetConfigration(a.id);
          // Reported ids without a configuration are skipped. A configured one that is not in the
          // list keeps its present state.
          if (!c) continue;
          (a.open ? c->ifUnlocked : c->ifNotUnlocked).Invoke();
          for (auto& o : c->relatedSceneObjects)
            if (auto* go = o.get()) go->SetActive(a.open);
          if (a.open && std::find(rewarded.begin(), rewarded.end(), a.id) == rewarded.end()) {
            rewarded.push_back(a.id);  // before the reward, so a reward that refreshes cannot pay twice
            c->reward.Invoke();
          }
        }
      },
      "");
}

void AchievementConfigration::Reflect(engine::TypeBuilder<AchievementConfigration>& t) {
  using C = AchievementConfigration;
  t.Field("achievementID", &C::achievementID)
      .Field("relatedSceneObjects", &C::relatedSceneObjects)
      .Field("ifUnlocked", &C::ifUnlocked)
      .Field("ifNotUnlocked", &C::ifNotUnlocked)
      .Field("reward", &C::reward);
}

void IfAchievementUnlocked::Reflect(engine::TypeBuilder<IfAchievementUnlocked>& t) {
  t.Field("achievementId", &IfAchievementUnlocked::achievementId);
}

void AchievementRewardManager::Reflect(engine::TypeBuilder<AchievementRewardManager>& t) {
  using M = AchievementRewardManager;
  t.Field("achievements", &M::achievements)
      .Field("refleshOnNotification", &M::refleshOnNotification)
      .Field("refleshOnEnable", &M::refleshOnEnable)
      .Method("Reflesh", &M::Reflesh);
}

}  // namespace Loom::Rewards
