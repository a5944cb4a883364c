// The one queue through which other threads hand work to the main thread.
// Post() may be called from any thread; Drain() runs the queued work in order, once per
// frame, on the main thread. A callback that throws is logged at exception level and dropped.
// A drain is one WakeBatch (wake_batch.h): wake-ups its work sends to other threads go out once,
// at its end.
#pragma once

#include <functional>

namespace engine {

class MainThread {
 public:
  // Marks the calling thread as the main thread. The frame loop does this before the first frame.
  static void Capture();
  static bool IsMainThread();

  static void Post(std::function<void()> work);
  // Runs `work` now when called on the main thread, else queues it.
  static void Run(std::function<void()> work);
  // Runs everything queued so far (work posted while draining waits for the next drain).
  static void Drain();
  static std::size_t Pending();
};

}  // namespace engine
