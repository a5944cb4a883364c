/*
 * Registers this module's components, structs and the ad position enum under fixed names, after
 * the database, render and UI types. A static flag turns later calls into no-ops, which lets test
 * fixtures call it in each SetUp.
 */
#include "monetisation/register_types.h"

#include "db/register_types.h"
#include "engine/render/register_types.h"
#include "engine/ui/register_types.h"
#include "monetisation/achievement_reward_manager.h"
#include "monetisation/admob_ads_system.h"
#include "monetisation/ads_system.h"
#include "monetisation/daily_reward_system.h"
#include "monetisation/text_timer.h"
#include "monetisation/time_spender.h"
#include "monetisation/volume_group.h"

namespace Loom::Rewards {

void RegisterMonetisationTypes() {
  // A plain bool without a lock, so calls belong on one thread.
  static bool done = false;
  if (done) return;
  done = true;
  DB::RegisterDbTypes();
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  using engine::Register;
  // The names are paired with their numbers by hand, so a change to the enumerators of
  // engine::AdPosition has to be repeated here.
  engine::RegisterEnum<engine::AdPosition>("engine.AdPosition", {{"Top", 0}, {"Bottom", 1}, {"TopLeft", 2}, {"TopRight", 3},
                                                                 {"BottomLeft", 4}, {"BottomRight", 5}, {"Center", 6}});
  // A new reflected type of this module needs its own line here, besides its Reflect method.
  Register<AchievementConfigration>("Loom.Rewards.AchievementConfigration");
  Register<IfAchievementUnlocked>("Loom.Rewards.IfAchievementUnlocked");
  Register<AchievementRewardManager>("Loom.Rewards.AchievementRewardManager");
  Register<AdsSystem>("Loom.Rewards.AdsSystem");
  Register<AdmobAdsSystem>("Loom.Rewards.AdmobAdsSystem");
  Register<DailyRewardDay>("Loom.Rewards.DailyRewardDay");
  Register<DailyRewardSystem>("Loom.Rewards.DailyRewardSystem");
  Register<TextTimer>("Loom.Rewards.TextTimer");
  Register<TimeSpenderTrigger>("Loom.Rewards.TimeSpenderTrigger");
  Register<TimeSpender>("Loom.Rewards.TimeSpender");
  Register<VolumeGroup>("Loom.Rewards.VolumeGroup");
}

}  // namespace Loom::Rewards
