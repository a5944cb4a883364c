/*
 * An endless coroutine adds one to the stored play time each second, runs the triggers for that
 * total and then refreshes the label.
 */
#include "monetisation/time_spender.h"

#include <fmt/format.h>

#include "db/database.h"

namespace Loom::Rewards {

std::string TimeSpender::Format(std::int64_t total) {
  if (total <= 3600) return fmt::format("{:02} : {:02}", total / 60, total % 60);
  // 7384 s is 2 full hours and 123 full minutes, and 123 % 60 leaves 3: "02 : 03".
  return fmt::format("{:02} : {:02}", total / 3600, (total / 60) % 60);
}

void TimeSpender::Start() { StartCoroutine(Spend()); }

engine::Routine TimeSpender::Spend() {
  for (;;) {
    co_await engine::WaitSeconds{1};
    DB::Database* db = DB::Database::Instance();
    // The label shows this copy, even if a trigger's list changes the stored value.
    const std::int64_t total = ++db->spendTimeSeconds;
    for (auto& trigger : triggers)
      if (trigger.second == total) trigger.onTime.Invoke();
    if (auto* label = text.get()) label->SetText(Format(total));
  }
}

void TimeSpenderTrigger::Reflect(engine::TypeBuilder<TimeSpenderTrigger>& t) {
  t.Field("name", &TimeSpenderTrigger::name).Field("second", &TimeSpenderTrigger::second).Field("onTime", &TimeSpenderTrigger::onTime);
}

void TimeSpender::Reflect(engine::TypeBuilder<TimeSpender>& t) {
  t.Field("text", &TimeSpender::text).Field("triggers", &TimeSpender::triggers);
}

}  // namespace Loom::Rewards
