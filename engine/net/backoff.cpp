/*
 * Computes retry delays that grow by a constant factor up to a cap, with optional random spread;
 * the constructor first brings the settings into range.
 */
#include "engine/net/backoff.h"

#include <algorithm>
#include <cmath>

namespace engine::net {

Backoff::Backoff(Settings settings, std::uint64_t seed) : settings_(settings), random_(seed) {
  settings_.factor = std::max(1.0, settings_.factor);
  settings_.jitter = std::clamp(settings_.jitter, 0.0, 1.0);
  if (settings_.first.count() < 0) settings_.first = std::chrono::milliseconds{0};
  // Done after first is settled, so the cap is never below the first delay.
  settings_.cap = std::max(settings_.cap, settings_.first);
}

std::chrono::milliseconds Backoff::Next() {
  const double cap = static_cast<double>(settings_.cap.count());
  // Growth stops at the cap, so the exponent never overflows however long the outage lasts.
  double delay = static_cast<double>(settings_.first.count());
  // With first 1000, factor 2 and cap 5000, the delays before jitter are 1000, 2000, 4000, 5000.
  for (int i = 0; i < attempts_ && delay < cap; ++i) delay *= settings_.factor;
  delay = std::min(delay, cap);
  ++attempts_;
  if (settings_.jitter > 0 && delay > 0) {
    std::uniform_real_distribution<double> spread(1.0 - settings_.jitter, 1.0 + settings_.jitter);
    delay *= spread(random_);
  }
  // Capped again because jitter can overshoot: 5000 * 1.5 = 7500 comes back to 5000.
  return std::chrono::milliseconds{static_cast<long long>(std::llround(std::min(delay, cap)))};
}

}  // namespace engine::net
