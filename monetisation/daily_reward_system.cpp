/*
 * Compares today's day number with the stored one, moves the streak on or restarts it, then runs
 * the entries that match the streak. Enabling the component runs a check, and Check is also
 * reflected so that event lists can call it.
 */
#include "monetisation/daily_reward_system.h"

#include "db/database.h"
#include "engine/log/log.h"
#include "engine/time/wall_clock.h"

namespace Loom::Rewards {

void DailyRewardSystem::OnEnable() { Check(); }

void DailyRewardSystem::Check() {
  beforeCheck.Invoke();
  DB::Database* db = DB::Database::Instance();
  const int today = engine::WallClock::LocalDayNumber();
  bool newDay = false;
  // A stored day of 0 means no check has been made yet, so it skips the clock test and counts as a
  // new day.
  if (db->DRS_previousDay != 0 && today < db->DRS_previousDay) {
    engine::Log::Warning("DailyRewardSystem : the clock is before the last rewarded day (" +
                         std::to_string(today) + " < " + std::to_string(db->DRS_previousDay) +
                         "); no new day");
  } else if (today != db->DRS_previousDay) {
    // With day 100 stored and a streak of 4, day 101 gives 5 and day 103 gives 0.
    db->DRS_days = today == db->DRS_previousDay + 1 ? db->DRS_days + 1 : 0;
    // Stored before the lists run, so a listener that calls Check again gets no second reward.
    db->DRS_previousDay = today;
    newDay = true;
  }
  for (auto& entry : days) {
    if (entry.day != db->DRS_days) continue;
    if (newDay) entry.onReward.Invoke();
    entry.onDay.Invoke();
  }
  engine::Log::Info("DAY" + std::to_string(db->DRS_days) + " : " + std::to_string(db->DRS_previousDay));
}

void DailyRewardDay::Reflect(engine::TypeBuilder<DailyRewardDay>& t) {
  t.Field("day", &DailyRewardDay::day).Field("onDay", &DailyRewardDay::onDay).Field("onReward", &DailyRewardDay::onReward);
}

void DailyRewardSystem::Reflect(engine::TypeBuilder<DailyRewardSystem>& t) {
  t.Field("days", &DailyRewardSystem::days)
      .Field("beforeCheck", &DailyRewardSystem::beforeCheck)
      .Method("Check", &DailyRewardSystem::Check);
}

}  // namespace Loom::Rewards
