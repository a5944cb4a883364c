// Deferred calls and repeating timers in game time, each owned by a component (or by nobody).
// They keep firing while the owner is hidden and are dropped when the owner is destroyed.
// Due timers run in the frame's timer phase, in due-time order (ties: scheduling order).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class Component;

class TimerQueue {
 public:
  using Id = std::uint64_t;

  // `period` <= 0 makes a one-shot call. The first run is `delay` seconds from now
  // (0: at the next timer pass).
  Id Schedule(Component* owner, double delay, double period, std::function<void()> action);
  void Cancel(Id id);
  void CancelOwnedBy(const Component* owner);
  // Runs every timer due at game time `now`. Exceptions are logged and the pass goes on.
  void RunDue(double now);
  std::size_t size() const { return heap_.size(); }
  void Clear() { heap_.clear(); }

 private:
  struct Entry {
    double due;
    std::uint64_t seq;
    double period;
    Handle<Component> owner;
    bool owned;
    Id id;
    std::function<void()> action;
  };
  static bool Later(const Entry& a, const Entry& b) { return a.due > b.due || (a.due == b.due && a.seq > b.seq); }
  std::vector<Entry> heap_;
  Id running_ = 0;  // the timer whose action runs now (it may cancel itself)
  const Component* runningOwner_ = nullptr;
  bool runningCancelled_ = false;
  std::uint64_t seq_ = 0;
  Id nextId_ = 1;
};

}  // namespace engine
