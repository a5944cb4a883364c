/*
 * Runs coroutines across frames. Start steps a body to its first wait and keeps an entry only if
 * it has not ended; each co_await records in the promise what is awaited. Resume compares that
 * record with the clocks, a predicate or a child's state and steps the entries that are due.
 * Handles share a RoutineState with the entry, so they can still tell how a routine ended after
 * its coroutine is destroyed.
 */
#include "engine/time/routine.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace engine {

using P = Routine::promise_type;

P::Suspend P::await_transform(NextFrame) {
  wait = Wait::NextFrame;
  frame = Time::frameCount();
  return {};
}
P::Suspend P::await_transform(EndOfFrame) {
  wait = Wait::EndOfFrame;
  return {};
}
P::Suspend P::await_transform(WaitSeconds w) {
  wait = Wait::Seconds;
  // An absolute deadline in game time, so the wait stands still while the time scale is 0.
  until = Time::time() + w.seconds;
  return {};
}
P::Suspend P::await_transform(WaitRealSeconds w) {
  wait = Wait::RealSeconds;
  until = Time::realtimeSinceStartup() + w.seconds;
  return {};
}
P::Suspend P::await_transform(Until u) {
  wait = Wait::Predicate;
  predicate = std::move(u.predicate);
  return {};
}

// Starts the child on the parent's runner with the same owner. A child that ends without waiting
// returns true here, and the parent goes on without suspending.
bool P::ChildAwaiter::await_ready() {
  RoutineHandle h = parent->runner->Start(std::move(*child), parent->owner);
  if (h.IsDone()) {
    parent->wait = Wait::None;
    return true;
  }
  parent->wait = Wait::Child;
  parent->child = h.state();
  return false;
}

RoutineRunner::~RoutineRunner() { StopAll(); }

RoutineHandle RoutineRunner::Start(Routine r, Component* owner) {
  auto state = std::make_shared<RoutineState>();
  // On this path `r` is not released, so its destructor frees the coroutine and the body never
  // runs.
  if (owner && !owner->gameObject().activeInHierarchy()) {
    Log::Warning("Routine not started: object " + owner->gameObject().name() + " is hidden");
    state->done = state->stopped = true;
    return RoutineHandle(state);
  }
  Entry e{r.release(), Handle<Component>(owner), owner != nullptr, state};
  e.h.promise().runner = this;
  e.h.promise().owner = owner;
  // During a pass new entries go to starting_: growing entries_ could move the entry that Resume
  // and Step hold by reference.
  if (!Step(e)) return RoutineHandle(state);
  (resuming_ ? starting_ : entries_).push_back(std::move(e));
  return RoutineHandle(state);
}

bool RoutineRunner::Step(Entry& e) {
  e.h.promise().wait = Routine::Wait::None;
  e.h.resume();
  // Test the error before done(): a body that threw also reaches its final suspend and would pass
  // for a normal end.
  if (e.h.promise().error) {
    try {
      std::rethrow_exception(e.h.promise().error);
    } catch (const std::exception& ex) {
      Log::Exception(ex);
    } catch (...) {
      Log::Exception("routine ended by an unknown exception");
    }
    Finish(e, true);
    return false;
  }
  if (e.h.done()) {
    Finish(e, false);
    return false;
  }
  return true;
}

// Leaves the entry in its list with an empty handle. Loops skip such entries and Resume erases
// them after its pass, so indices stay valid meanwhile.
void RoutineRunner::Finish(Entry& e, bool stopped) {
  if (e.h) {
    e.h.destroy();
    e.h = {};
  }
  e.state->done = true;
  e.state->stopped = stopped;
}

void RoutineRunner::Stop(const RoutineHandle& h) {
  for (auto* list : {&entries_, &starting_})
    for (auto& e : *list)
      if (e.h && e.state == h.state()) Finish(e, true);
}

void RoutineRunner::StopOwnedBy(const Component* owner) {
  for (auto* list : {&entries_, &starting_})
    for (auto& e : *list)
      if (e.h && e.owned && e.owner.get() == owner) Finish(e, true);
}

void RoutineRunner::StopAll() {
  for (auto* list : {&entries_, &starting_})
    for (auto& e : *list)
      if (e.h) Finish(e, true);
  entries_.clear();
  starting_.clear();
}

void RoutineRunner::Resume(bool endOfFrame) {
  resuming_ = true;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.h) continue;
    // `owned` tells a routine whose owner is gone from one started without an owner, which must
    // keep running.
    if (e.owned && (!e.owner || !e.owner->gameObject().activeInHierarchy())) {
      Finish(e, true);
      continue;
    }
    auto& p = e.h.promise();
    bool ready = false;
    using W = Routine::Wait;
    if (endOfFrame) {
      ready = p.wait == W::EndOfFrame;
    } else {
      switch (p.wait) {
        case W::None: ready = true; break;
        case W::NextFrame: ready = Time::frameCount() > p.frame; break;
        case W::EndOfFrame: ready = false; break;
        case W::Seconds: ready = Time::time() >= p.until; break;
        case W::RealSeconds: ready = Time::realtimeSinceStartup() >= p.until; break;
        // A stopped child counts as done too, so its parent carries on.
        case W::Child: ready = !p.child || p.child->done; break;
        case W::Predicate:
          try {
            ready = p.predicate();
          } catch (const std::exception& ex) {
            Log::Exception(ex);
            Finish(e, true);
            continue;
          }
          break;
      }
    }
    if (ready) Step(entries_[i]);
  }
  resuming_ = false;
  // Newly started routines join only after the pass, so their first wait is checked in the next
  // one.
  std::erase_if(entries_, [](const Entry& e) { return !e.h; });
  for (auto& e : starting_)
    if (e.h) entries_.push_back(std::move(e));
  starting_.clear();
}

std::size_t RoutineRunner::size() const {
  std::size_t n = 0;
  for (const auto& e : entries_) n += e.h ? 1 : 0;
  for (const auto& e : starting_) n += e.h ? 1 : 0;
  return n;
}

RoutineRunner& Routines::Global() { return Scene::Current()->globalRoutines(); }

}  // namespace engine
