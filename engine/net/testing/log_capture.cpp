/*
 * Records log messages under a mutex so tests can count, copy or wait for them; waiting is plain
 * polling with short sleeps.
 */
#include "engine/net/testing/log_capture.h"

#include <thread>

namespace engine::net::testing {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    // Checks once more past the deadline, so a condition met during the last sleep still counts.
    if (std::chrono::steady_clock::now() > deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds{2});
  }
  return true;
}

LogCapture::LogCapture() {
  Log::SetCaptureStacks(false);
  // The callback captures this, hence the unsubscribe in the destructor.
  id_ = Log::SubscribeThreaded([this](const LogMessage& message) {
    std::lock_guard lock(mutex_);
    messages_.push_back({message.type, message.text, {}});
  });
}

LogCapture::~LogCapture() { Log::Unsubscribe(id_); }

int LogCapture::Count(LogType type, std::string_view needle) const {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const auto& message : messages_) {
    if (message.type == type && message.text.find(needle) != std::string::npos) ++count;
  }
  return count;
}

bool LogCapture::WaitFor(LogType type, std::string_view needle, std::chrono::milliseconds timeout) {
  // Count locks anew on each poll, leaving the mutex free for new messages between polls. Messages
  // captured before the call count too.
  return WaitUntil([&] { return Count(type, needle) > 0; }, timeout);
}

std::vector<LogMessage> LogCapture::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

}  // namespace engine::net::testing
