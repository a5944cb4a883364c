// Coalesces the wake-ups a burst of work on one thread would send to another thread's loop.
//
// Handing work to a sleeping thread (a network I/O thread, say) costs a system call and wakes it
// at once; when the main thread answers ten acknowledgements in one drain of its queue, waking
// the I/O thread for the first answer sends that one alone and wakes it again for the rest.
// Inside an open WakeBatch the wake-up is kept instead and sent once, when the outermost batch
// on the thread closes. The work itself is handed over at once either way, so a receiving thread
// that is awake (or spinning) still takes it without waiting for the batch.
#pragma once

#include <memory>
#include <vector>

namespace engine {

// What a thread's loop is woken through.
class Waker {
 public:
  virtual ~Waker() = default;
  // Wakes the loop if work handed to it has not been picked up yet. Called on the thread that
  // deferred it; cheap when there is nothing left to do.
  virtual void WakeNow() = 0;
};

class WakeBatch {
 public:
  WakeBatch();  // batches nest; only the outermost one sends
  ~WakeBatch();
  WakeBatch(const WakeBatch&) = delete;
  WakeBatch& operator=(const WakeBatch&) = delete;

  // True when a batch is open on the calling thread.
  static bool Open();
  // Keeps `waker` until the outermost batch on this thread closes and wakes it then (once, however
  // often it was deferred). Without an open batch: wakes it now. True when this call added it
  // (it was not already waiting in this thread's batch): exactly one WakeNow() follows.
  static bool Defer(std::shared_ptr<Waker> waker);
  // Sends what was deferred so far on this thread; the batch stays open. For the point where a
  // burst is known to be over before its batch ends (an I/O thread about to wait for input).
  static void SendNow();
};

}  // namespace engine
