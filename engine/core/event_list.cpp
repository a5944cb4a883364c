/*
 * Runs a list's scene-wired calls through reflection by method name, then its code listeners. Each
 * call is guarded on its own, so one that throws a standard exception is logged and the next still
 * runs.
 */
#include "engine/core/event_list.h"

#include "engine/log/log.h"
#include "engine/reflect/invoke.h"

namespace engine {

const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "none";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
    case ArgKind::Dynamic: return "dynamic";
  }
  return "?";
}

EventList::ListenerId EventList::AddListener(Listener l) {
  // Stores the same id it returns; ids start at 1 and are not reused after removal.
  listeners_.push_back({nextId_, std::move(l)});
  return nextId_++;
}

EventList::ListenerId EventList::AddListener(std::function<void()> l) {
  return AddListener(Listener([l = std::move(l)](const Value&) { l(); }));
}

// An unknown id changes nothing.
void EventList::RemoveListener(ListenerId id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void EventList::RemoveAllListeners() { listeners_.clear(); }

void EventList::Invoke(const Value& value) {
  // Copies, so that a call which rewires this list does not pull the ground away.
  const auto calls_ = calls;
  for (const auto& c : calls_) {
    Object* target = c.target.get();
    if (!target) {
      // A target that was never set is skipped silently; only a lost one warns.
      if (c.target.IsSet()) Log::Warning("EventList: target of " + c.method + " no longer exists");
      continue;
    }
    try {
      if (c.kind == ArgKind::None) {
        InvokeMethod(*target, c.method, {});
      } else {
        // Dynamic forwards the value given to Invoke; other kinds use the stored one.
        const Value& arg = c.kind == ArgKind::Dynamic ? value : c.arg;
        InvokeMethod(*target, c.method, std::span<const Value>(&arg, 1));
      }
    } catch (const CallError& e) {
      Log::Error(std::string("EventList: ") + e.what());
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  // Copied after the scene's calls, so listeners they add run now.
  const auto listeners = listeners_;
  for (const auto& l : listeners) {
    try {
      l.fn(value);
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
}

}  // namespace engine
