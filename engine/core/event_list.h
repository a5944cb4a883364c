// Editor-bound event lists: calls set up in scene data (target object, operation name, at
// most one argument), plus listeners added from code.
//
// Invoke runs the scene's calls in order, then the code listeners in the order they were
// added. A call whose target is gone is skipped with a warning; one whose operation does not
// exist or does not take the argument logs an error; the rest still run.
// RemoveAllListeners removes the code listeners only: what the scene wired stays.
// Copying a list (cloning an object) copies the scene's calls, not the code listeners.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/reflect/value.h"

namespace engine {

enum class ArgKind { None, Bool, Int, Float, String, Object, Dynamic };
const char* ArgKindName(ArgKind k);

struct PersistentCall {
  Handle<Object> target;
  std::string method;
  ArgKind kind = ArgKind::None;
  Value arg;  // for Bool..Object; Dynamic passes the value the list is invoked with
};

class EventList {
 public:
  using Listener = std::function<void(const Value&)>;
  using ListenerId = std::uint64_t;

  EventList() = default;
  EventList(const EventList& o) : calls(o.calls) {}
  EventList& operator=(const EventList& o) {
    calls = o.calls;
    return *this;
  }
  EventList(EventList&&) = default;
  EventList& operator=(EventList&&) = default;

  std::vector<PersistentCall> calls;

  ListenerId AddListener(Listener l);
  ListenerId AddListener(std::function<void()> l);
  void RemoveListener(ListenerId id);
  void RemoveAllListeners();
  std::size_t listenerCount() const { return listeners_.size(); }
  std::size_t size() const { return calls.size() + listeners_.size(); }

  void Invoke(const Value& value = {});

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  ListenerId nextId_ = 1;
};

}  // namespace engine
