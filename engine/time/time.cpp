/*
 * Keeps game time, which moves only in Advance and so is constant within a frame, apart from real
 * time, read from a steady clock on each call.
 */
#include "engine/time/time.h"

#include <chrono>

namespace engine {
namespace {
const auto processStart = std::chrono::steady_clock::now();
}

double Time::realtimeSinceStartup() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count();
}

void Time::Advance(double unscaledDelta) {
  ++frame_;
  unscaledDelta_ = unscaledDelta;
  unscaled_ += unscaledDelta;
  // The scale applies to the whole frame: 0.1 s at scale 0.5 adds 0.05 s.
  delta_ = unscaledDelta * scale_;
  time_ += delta_;
}

void Time::Reset() {
  time_ = delta_ = unscaled_ = unscaledDelta_ = 0;
  scale_ = 1;
  frame_ = 0;
}

}  // namespace engine
