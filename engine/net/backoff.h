// Reconnection delay policy: exponential growth from a first delay up to a cap, with
// optional jitter so that many clients dropped together do not return in lockstep.
//
// A plain value type with no clock and no thread of its own; the Socket.IO manager owns one
// and calls Next() on its I/O thread after each failed attempt, Reset() after a connect.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>

namespace engine::net {

class Backoff {
 public:
  struct Settings {
    std::chrono::milliseconds first{1000};  // delay before the first retry
    std::chrono::milliseconds cap{5000};    // no delay is ever longer than this
    double factor = 2.0;                    // growth per failed attempt (>= 1)
    double jitter = 0.5;                    // 0..1: a delay d is drawn from [d(1-j), d(1+j)], then capped
  };

  explicit Backoff(Settings settings, std::uint64_t seed = std::random_device{}());

  // The delay to wait before the next attempt; each call counts one more failed attempt.
  std::chrono::milliseconds Next();
  // Back to the first delay (after a successful connection).
  void Reset() { attempts_ = 0; }
  int Attempts() const { return attempts_; }
  const Settings& GetSettings() const { return settings_; }

 private:
  Settings settings_;
  int attempts_ = 0;
  std::mt19937_64 random_;
};

}  // namespace engine::net
