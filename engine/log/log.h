// The log stream. Any thread may write; messages carry a level, a text and a stack text.
//
// Two kinds of subscriber:
//  - threaded subscribers are called at once, on the writing thread (they must be thread-safe
//    and must not log from inside, except warnings, which are not re-delivered to them);
//  - main-thread subscribers see every message in order when the frame loop drains the queue
//    (Log::DrainMainThread, once per frame), so they may touch scene objects.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Info, Warning, Error, Exception };

const char* LogTypeName(LogType type);  // "info", "warning", "error", "exception"

struct LogMessage {
  LogType type = LogType::Info;
  std::string text;
  std::string stack;  // where it was written from, one frame per line
};

class Log {
 public:
  using Handler = std::function<void(const LogMessage&)>;
  using SubscriptionId = std::uint64_t;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  // An exception that escaped a callback; the frame loop goes on after it.
  static void Exception(const std::exception& e);
  static void Exception(std::string_view text);
  static void Write(LogType type, std::string text, std::string stack);

  static SubscriptionId SubscribeThreaded(Handler handler);
  static SubscriptionId SubscribeMainThread(Handler handler);
  static void Unsubscribe(SubscriptionId id);

  // Delivers the queued messages to the main-thread subscribers. Frame loop only.
  static void DrainMainThread();

  // Stack capture costs a few microseconds; tests and benchmarks may turn it off.
  static void SetCaptureStacks(bool on);
};

// The current call stack as text (demangled where possible), skipping `skip` innermost frames.
std::string CaptureStack(int skip = 1);

}  // namespace engine
