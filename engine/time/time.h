// Game clock. Game time is scaled by timeScale (0 stops it, and with it every game-time
// timer and wait); real time is not. The frame loop advances it once per frame.
// Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  static double time() { return time_; }                // game time since start, seconds
  static double deltaTime() { return delta_; }          // scaled duration of this frame
  static double unscaledTime() { return unscaled_; }    // unscaled time since start
  static double unscaledDeltaTime() { return unscaledDelta_; }
  static double realtimeSinceStartup();                 // wall clock since process start
  static std::uint64_t frameCount() { return frame_; }

  static double timeScale() { return scale_; }
  static void SetTimeScale(double s) { scale_ = s < 0 ? 0 : s; }

  // Frame loop only: starts a new frame that lasted `unscaledDelta` seconds.
  static void Advance(double unscaledDelta);
  // Tests: back to time 0, frame 0, scale 1.
  static void Reset();

 private:
  static inline double time_ = 0, delta_ = 0, unscaled_ = 0, unscaledDelta_ = 0, scale_ = 1;
  static inline std::uint64_t frame_ = 0;
};

}  // namespace engine
