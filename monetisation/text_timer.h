// TextTimer: counts a number of seconds down on a label ("02 : 05") and runs `whenEnd` at zero,
// e.g. the wait before a rewarded offer. Counting again restarts from `seconds`; hiding the
// object stops it. Game time, so a paused game pauses the countdown. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/handle.h"
#include "engine/time/routine.h"
#include "engine/ui/text.h"

namespace Loom::Rewards {

class TextTimer : public engine::Component {
  DRESSUP_COMPONENT(TextTimer, engine::Component)

 public:
  engine::Handle<engine::Text> text;
  int seconds = 0;
  bool countOnEnable = true;
  engine::EventList whenEnd;

  void Count();
  int remain() const { return remain_; }
  bool counting() const { return counting_; }
  // minutes " : " seconds, each at least two digits (125 → "02 : 05").
  static std::string Format(int remain);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<TextTimer>& t);

 private:
  engine::Routine Tick();
  void Show();
  int remain_ = 0;
  bool counting_ = false;
};

}  // namespace Loom::Rewards
