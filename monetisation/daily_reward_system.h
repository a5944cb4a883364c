// DailyRewardSystem: counts the consecutive calendar days on which the game was opened and runs
// the designer's entry for the current streak — its reward once, on the first check of a new
// day, and its "every check" list each time. The count and the last day live in the persistent
// state (DRS_days, DRS_previousDay), so they survive restarts and reach the cloud save.
//
// Days are local calendar days (engine::WallClock). A missed day starts a new streak at 0, and
// so does the very first check. A clock set back before the last rewarded day is not a new day:
// it rewards nothing and changes nothing, so turning the clock forward and back again cannot
// farm rewards. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace Loom::Rewards {

struct DailyRewardDay {
  int day = 0;                // the streak count this entry is for; 0 = the first day of a streak
  engine::EventList onDay;     // every check while the streak has this count
  engine::EventList onReward;  // the first check of the day that reaches this count

  static void Reflect(engine::TypeBuilder<DailyRewardDay>& t);
};

class DailyRewardSystem : public engine::Component {
  DRESSUP_COMPONENT(DailyRewardSystem, engine::Component)

 public:
  std::vector<DailyRewardDay> days;
  engine::EventList beforeCheck;

  void Check();
  void OnEnable() override;

  static void Reflect(engine::TypeBuilder<DailyRewardSystem>& t);
};

}  // namespace Loom::Rewards
