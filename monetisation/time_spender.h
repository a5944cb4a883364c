// TimeSpender: adds up the total play time in the persistent state (spendTimeSeconds), one
// second of game time at a time, shows it, and runs each trigger's list at the exact total it
// names (a total passed before this run never fires). Several spenders in one scene each add
// their own second. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/handle.h"
#include "engine/time/routine.h"
#include "engine/ui/text.h"

namespace Loom::Rewards {

struct TimeSpenderTrigger {
  std::string name;  // for the designer
  std::int64_t second = 0;
  engine::EventList onTime;

  static void Reflect(engine::TypeBuilder<TimeSpenderTrigger>& t);
};

class TimeSpender : public engine::Component {
  DRESSUP_COMPONENT(TimeSpender, engine::Component)

 public:
  engine::Handle<engine::Text> text;
  std::vector<TimeSpenderTrigger> triggers;

  // Up to an hour minutes " : " seconds (3600 → "60 : 00"), then hours " : " minutes.
  static std::string Format(std::int64_t total);

  void Start() override;

  static void Reflect(engine::TypeBuilder<TimeSpender>& t);

 private:
  engine::Routine Spend();
};

}  // namespace Loom::Rewards
