#include "engine/time/timers.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace engine {

TimerQueue::Id TimerQueue::Schedule(Component* owner, double delay, double period, std::function<void()> action) {
  Entry e{Time::time() + std::max(0.0, delay), seq_++, period, Handle<Component>(owner), owner != nullptr, nextId_++,
          std::move(action)};
  Id id = e.id;
  heap_.push_back(std::move(e));
  std::push_heap(heap_.begin(), heap_.end(), Later);
  return id;
}

void TimerQueue::Cancel(Id id) {
  if (id == running_) runningCancelled_ = true;
  std::erase_if(heap_, [id](const Entry& e) { return e.id == id; });
  std::make_heap(heap_.begin(), heap_.end(), Later);
}

void TimerQueue::CancelOwnedBy(const Component* owner) {
  if (running_ && runningOwner_ == owner) runningCancelled_ = true;
  std::erase_if(heap_, [owner](const Entry& e) { return e.owned && (e.owner.get() == owner || !e.owner); });
  std::make_heap(heap_.begin(), heap_.end(), Later);
}

void TimerQueue::RunDue(double now) {
  // Timers scheduled while this pass runs are due no earlier than `now`, but wait for the
  // next pass so a zero-period timer cannot spin the frame.
  const std::uint64_t seqLimit = seq_;
  while (!heap_.empty() && heap_.front().due <= now && heap_.front().seq < seqLimit) {
    std::pop_heap(heap_.begin(), heap_.end(), Later);
    Entry e = std::move(heap_.back());
    heap_.pop_back();
    if (e.owned && !e.owner) continue;  // owner destroyed
    running_ = e.id;
    runningOwner_ = e.owner.get();
    runningCancelled_ = false;
    try {
      e.action();
    } catch (const std::exception& ex) {
      Log::Exception(ex);
    }
    running_ = 0;
    if (e.period > 0 && !runningCancelled_ && (!e.owned || e.owner)) {
      e.due += e.period;
      if (e.due < now) e.due = now;  // a long frame runs a timer once, not once per missed period
      e.seq = seq_++;
      heap_.push_back(std::move(e));
      std::push_heap(heap_.begin(), heap_.end(), Later);
    }
  }
}

}  // namespace engine
