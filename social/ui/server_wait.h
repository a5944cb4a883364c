// ServerWait: a form's wait for the answer to its request. Requests are resent until the
// server answers, so a form whose server went away would wait for ever behind its loading
// screen; once the connection has been down for kNoServerSeconds of the wait, GaveUp() says so
// (once) and the form tells the player instead. An answer that comes later is still handled.
#pragma once

namespace Loom::Social {

class ServerWait {
 public:
  static constexpr double kNoServerSeconds = 3;

  void Start() {
    waiting_ = true;
    down_ = 0;
  }
  void Stop() { waiting_ = false; }
  bool waiting() const { return waiting_; }

  // One frame that lasted `seconds`, with the connection up or down: true on the frame the
  // wait is given up (it then stops).
  bool GaveUp(bool connected, double seconds) {
    if (!waiting_) return false;
    down_ = connected ? 0 : down_ + seconds;
    if (down_ < kNoServerSeconds) return false;
    waiting_ = false;
    return true;
  }

 private:
  bool waiting_ = false;
  double down_ = 0;
};

}  // namespace Loom::Social
