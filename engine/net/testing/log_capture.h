// Test helper: records every log line written while it lives (any thread), and waits.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/log.h"

namespace engine::net::testing {

// Polls `done` until it holds or `timeout` passes; returns its last value.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds{10});

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  // Lines of `type` containing `needle`.
  int Count(LogType type, std::string_view needle) const;
  bool WaitFor(LogType type, std::string_view needle, std::chrono::milliseconds timeout = std::chrono::seconds{10});
  std::vector<LogMessage> Messages() const;

 private:
  mutable std::mutex mutex_;
  std::vector<LogMessage> messages_;
  Log::SubscriptionId id_;
};

}  // namespace engine::net::testing
