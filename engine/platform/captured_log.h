// Test helper: collects every log line written while it lives (any thread).
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/log.h"

namespace engine {

class CapturedLog {
 public:
  CapturedLog() {
    id_ = Log::SubscribeThreaded([this](const LogMessage& m) {
      std::lock_guard lock(mutex_);
      messages_.push_back(m);
    });
  }
  ~CapturedLog() { Log::Unsubscribe(id_); }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  // Whether a line of `type` contains every one of `parts`.
  bool Has(LogType type, std::initializer_list<std::string_view> parts) const {
    std::lock_guard lock(mutex_);
    for (const auto& m : messages_) {
      if (m.type != type) continue;
      bool all = true;
      for (auto p : parts) all = all && m.text.find(p) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  // Whether any line (text or stack) contains `text`.
  bool Mentions(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& m : messages_)
      if (m.text.find(text) != std::string::npos || m.stack.find(text) != std::string::npos) return true;
    return false;
  }
  std::size_t Count(LogType type) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& m : messages_) n += m.type == type;
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogMessage> messages_;
  Log::SubscriptionId id_ = 0;
};

}  // namespace engine
