/*
 * Polls one label for a number and moves another towards it. A repeating timer runs CheckState,
 * which parses the target's text and starts a count; Update advances the count by frame time and
 * ends it when the rounded value equals the target. The flag counting_ passes control between
 * them: CheckState does nothing while it is set, Update nothing while it is clear.
 */
#include "social/ui/score_tracker.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/text.h"

namespace Loom::Social {

namespace {

// Halves go to the even neighbour (the default rounding mode).
std::int64_t RoundEven(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }

// Takes one finite number with blanks around it. strtod must use up the trimmed text to its end,
// so "12 pts" gives nullopt. The limit also keeps the later cast to a 32-bit target in range.
std::optional<double> Number(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::nullopt;
  const std::size_t e = s.find_last_not_of(" \t\r\n");
  const std::string core = s.substr(b, e - b + 1);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(core.c_str(), &end);
  if (end != core.c_str() + core.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  // Beyond a 32-bit score there is nothing to count to.
  if (std::fabs(v) > 2147483647.0) return std::nullopt;
  return v;
}

}  // namespace

void ScoreTracker::OnEnable() {
  currentText = GetComponent<engine::Text>();
  // Without this, enabling twice could leave two timers running.
  CancelInvoke();
  InvokeRepeating(trackPeriod, trackPeriod, [this] { CheckState(); });
}

void ScoreTracker::OnDisable() { CancelInvoke(); }

void ScoreTracker::CheckState() {
  if (counting_) return;
  onCheck.Invoke();
  engine::Text* label = targetText.get();
  auto value = label ? Number(label->text()) : std::nullopt;
  if (!value) {
    if (!warned_) engine::Log::Warning("ScoreTracker: the target label holds no number: \"" +
                                       (label ? label->text().substr(0, 40) : std::string("(none)")) + "\"");
    warned_ = true;
    return;
  }
  warned_ = false;
  target = static_cast<std::int32_t>(RoundEven(*value));
  const std::int64_t shown = RoundEven(current_);
  if (shown == target) return;
  counting_ = true;
  incOrDesc = shown < target;
  t = 0;
  current_old = current_;
  if (!isFirst) (incOrDesc ? onIncStarted : onDescStarted).Invoke();
}

void ScoreTracker::Update() {
  if (!counting_) return;
  t += static_cast<float>(engine::Time::deltaTime());
  // Stops at 1 so a long frame cannot overshoot. From 10 to 50 with countTime 4, one second gives
  // k 0.25 and shows 20. A countTime of zero or less jumps straight to the target.
  const float k = countTime > 0 ? std::min(t / countTime, 1.0f) : 1.0f;
  current_ = current_old + (static_cast<float>(target) - current_old) * k;
  const std::int64_t shown = RoundEven(current_);
  if (currentText) currentText->SetText(std::to_string(shown));
  // The rounded value can match slightly before countTime is over, and the count ends then.
  if (shown != target) return;
  counting_ = false;
  if (isFirst) isFirst = false;
  else onEnd.Invoke();
}

void ScoreTracker::Reflect(engine::TypeBuilder<ScoreTracker>& t) {
  using S = ScoreTracker;
  t.Field("trackPeriod", &S::trackPeriod)
      .Field("countTime", &S::countTime)
      .Field("targetText", &S::targetText)
      .Field("isFirst", &S::isFirst)
      .Field("onCheck", &S::onCheck)
      .Field("onIncStarted", &S::onIncStarted)
      .Field("onDescStarted", &S::onDescStarted)
      .Field("onEnd", &S::onEnd)
      .Method("CheckState", &S::CheckState);
}

}  // namespace Loom::Social
