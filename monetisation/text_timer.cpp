/*
 * Counts down in a coroutine, one step per second of waiting, and writes each value to the label.
 * Count shows the start value at once and starts Tick if none is running; counting_ is how
 * OnDisable tells the routine to stop.
 */
#include "monetisation/text_timer.h"

#include <fmt/format.h>

namespace Loom::Rewards {

std::string TextTimer::Format(int r) { return fmt::format("{:02} : {:02}", r / 60, r % 60); }

void TextTimer::OnEnable() {
  if (countOnEnable) Count();
}

void TextTimer::OnDisable() { counting_ = false; }

void TextTimer::Count() {
  remain_ = seconds;
  Show();
  if (counting_) return;  // the running routine goes on from the new start
  counting_ = true;
  StartCoroutine(Tick());
}

engine::Routine TextTimer::Tick() {
  while (counting_) {
    co_await engine::WaitSeconds{1};
    // The flag may have been cleared during the wait; the count and label then stay as they were.
    if (!counting_) break;
    --remain_;
    Show();
    if (remain_ == 0) {
      counting_ = false;
      whenEnd.Invoke();
    }
  }
}

void TextTimer::Show() {
  if (auto* label = text.get()) label->SetText(Format(remain_));
}

void TextTimer::Reflect(engine::TypeBuilder<TextTimer>& t) {
  t.Field("text", &TextTimer::text)
      .Field("seconds", &TextTimer::seconds)
      .Field("countOnEnable", &TextTimer::countOnEnable)
      .Field("whenEnd", &TextTimer::whenEnd)
      .Method("Count", &TextTimer::Count);
}

}  // namespace Loom::Rewards
