/*
 * Turns each log call into a message with an optional stack text and sends it along two routes.
 * Write copies it into a shared queue when a main-thread subscriber exists, and calls threaded
 * subscribers on the writing thread; DrainMainThread later empties the queue into the main-thread
 * ones. One mutex guards the subscriber list and the queue, and handlers run with it released.
 * Subscribers are held by shared_ptr, so a list copied under the lock stays usable after an
 * Unsubscribe.
 */
#include "engine/log/log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Subscriber {
  Log::SubscriptionId id;
  bool mainThread;
  Log::Handler handler;
};

struct LogState {
  std::mutex mutex;  // guards subscribers and the queue
  std::vector<std::shared_ptr<Subscriber>> subscribers;
  std::vector<LogMessage> queue;
  std::atomic<Log::SubscriptionId> nextId{1};
  std::atomic<bool> captureStacks{true};
};

LogState& State() {
  static LogState* state = new LogState;  // never destroyed: threads may log during exit
  return *state;
}

thread_local int deliveringDepth = 0;  // stops a threaded subscriber's own log lines looping back

std::string Demangle(const char* symbol) {
  // backtrace_symbols gives "binary(mangled+0x12) [0xaddr]".
  std::string s = symbol;
  // Without a '(' the search for '+' starts at npos and finds nothing, so the raw line is
  // returned. "app(_Z3foov+0x12)" gives "_Z3foov" to demangle; "app(+0x12)" has an empty name and
  // stays as it is.
  auto open = s.find('(');
  auto plus = s.find('+', open);
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return s;
  std::string mangled = s.substr(open + 1, plus - open - 1);
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  if (status != 0 || !demangled) return s;
  std::string out = demangled;
  // __cxa_demangle returns malloc'ed memory, so free releases it, not delete.
  std::free(demangled);
  return out;
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Info: return "info";
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    case LogType::Exception: return "exception";
  }
  return "info";
}

std::string CaptureStack(int skip) {
  void* frames[48];
  int n = backtrace(frames, 48);
  char** symbols = backtrace_symbols(frames, n);
  std::string out;
  if (!symbols) return out;
  for (int i = skip; i < n; ++i) {
    out += Demangle(symbols[i]);
    out += '\n';
  }
  // One free covers the array and its strings: backtrace_symbols returns them in a single
  // malloc'ed block.
  std::free(symbols);
  return out;
}

void Log::Info(std::string_view text) { Write(LogType::Info, std::string(text), {}); }
void Log::Warning(std::string_view text) { Write(LogType::Warning, std::string(text), {}); }
void Log::Error(std::string_view text) { Write(LogType::Error, std::string(text), {}); }
void Log::Exception(const std::exception& e) { Write(LogType::Exception, e.what(), {}); }
void Log::Exception(std::string_view text) { Write(LogType::Exception, std::string(text), {}); }

void Log::Write(LogType type, std::string text, std::string stack) {
  auto& st = State();
  // Skipping 3 frames drops CaptureStack, Write and a wrapper such as Info, so without inlining
  // the text begins at the wrapper's caller. A stack passed in by the caller is kept.
  if (stack.empty() && st.captureStacks.load(std::memory_order_relaxed)) stack = CaptureStack(3);
  LogMessage message{type, std::move(text), std::move(stack)};
  std::vector<std::shared_ptr<Subscriber>> threaded;
  {
    std::lock_guard lock(st.mutex);
    bool anyMain = false;
    for (auto& s : st.subscribers) {
      if (s->mainThread) anyMain = true;
      else threaded.push_back(s);
    }
    // Queued before the nesting check below, so a line logged inside a threaded handler still
    // reaches main-thread subscribers.
    if (anyMain) st.queue.push_back(message);
  }
  if (deliveringDepth > 0 && type != LogType::Warning) {
    // A threaded subscriber logged an error from inside its handler: deliver it to nobody
    // threaded, or the two would feed each other.
    return;
  }
  ++deliveringDepth;
  for (auto& s : threaded) {
    try {
      s->handler(message);
    } catch (...) {
      // a failing hook must not take the writer down
    }
  }
  --deliveringDepth;
}

Log::SubscriptionId Log::SubscribeThreaded(Handler handler) {
  auto& st = State();
  auto id = st.nextId++;
  std::lock_guard lock(st.mutex);
  st.subscribers.push_back(std::make_shared<Subscriber>(Subscriber{id, false, std::move(handler)}));
  return id;
}

Log::SubscriptionId Log::SubscribeMainThread(Handler handler) {
  auto& st = State();
  auto id = st.nextId++;
  std::lock_guard lock(st.mutex);
  st.subscribers.push_back(std::make_shared<Subscriber>(Subscriber{id, true, std::move(handler)}));
  return id;
}

void Log::Unsubscribe(SubscriptionId id) {
  auto& st = State();
  std::lock_guard lock(st.mutex);
  // An unknown or already removed id matches nothing, and the call then changes nothing.
  std::erase_if(st.subscribers, [id](const auto& s) { return s->id == id; });
}

void Log::DrainMainThread() {
  auto& st = State();
  std::vector<LogMessage> batch;
  std::vector<std::shared_ptr<Subscriber>> mains;
  {
    std::lock_guard lock(st.mutex);
    if (st.queue.empty()) return;
    // Taking the whole queue leaves an empty one behind, so what the handlers log during this
    // drain waits for the next.
    batch.swap(st.queue);
    for (auto& s : st.subscribers)
      if (s->mainThread) mains.push_back(s);
  }
  for (const auto& m : batch)
    for (auto& s : mains) s->handler(m);
}

void Log::SetCaptureStacks(bool on) { State().captureStacks = on; }

}  // namespace engine
