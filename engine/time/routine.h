// Routines: functions that run across frames, written as C++20 coroutines.
//
//   Routine Blink(Image* img) {
//     for (;;) { img->SetEnabled(!img->enabled()); co_await WaitSeconds{0.5}; }
//   }
//   StartCoroutine(Blink(img));
//
// Waits: NextFrame{}, EndOfFrame{} (after drawing), WaitSeconds{s} (game time),
// WaitRealSeconds{s}, Until{predicate}, WaitFor(operation) (anything with IsDone()), and
// another Routine (runs it to its end). A routine started by a component stops when that
// component's object is hidden or the component is destroyed; one started on the global
// runner (Routines::Global()) runs until it ends. The body runs up to its first wait inside
// StartCoroutine. An exception ends the routine and is logged.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class Component;
class RoutineRunner;

struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds { double seconds; };
struct WaitRealSeconds { double seconds; };
struct Until { std::function<bool()> predicate; };

template <class Op>
Until WaitFor(Op op) {
  return Until{[op = std::move(op)] { return op->IsDone(); }};
}

struct RoutineState {
  bool done = false;
  bool stopped = false;
};

// Observes a running routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsDone() const { return !state_ || state_->done; }
  bool WasStopped() const { return state_ && state_->stopped; }
  const std::shared_ptr<RoutineState>& state() const { return state_; }

 private:
  std::shared_ptr<RoutineState> state_;
};

class Routine {
 public:
  enum class Wait { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Predicate, Child };

  struct promise_type {
    Wait wait = Wait::None;
    double until = 0;
    std::uint64_t frame = 0;
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> child;
    std::exception_ptr error;
    RoutineRunner* runner = nullptr;
    Component* owner = nullptr;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct Suspend {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Suspend await_transform(NextFrame);
    Suspend await_transform(EndOfFrame);
    Suspend await_transform(WaitSeconds w);
    Suspend await_transform(WaitRealSeconds w);
    Suspend await_transform(Until u);
    struct ChildAwaiter {
      promise_type* parent;
      Routine* child;
      bool await_ready();
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    ChildAwaiter await_transform(Routine&& child) { return ChildAwaiter{this, &child}; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

class RoutineRunner {
 public:
  ~RoutineRunner();
  // Starts `r` owned by `owner` (nullptr: runs until it ends) and runs it to its first wait.
  RoutineHandle Start(Routine r, Component* owner);
  void Stop(const RoutineHandle& h);
  void StopOwnedBy(const Component* owner);
  void StopAll();
  // Resumes every routine whose wait is over; `endOfFrame` selects the end-of-frame waits.
  void Resume(bool endOfFrame);
  std::size_t size() const;

 private:
  struct Entry {
    Routine::Handle h;
    Handle<Component> owner;
    bool owned;
    std::shared_ptr<RoutineState> state;
  };
  bool Step(Entry& e);  // false when the routine ended
  void Finish(Entry& e, bool stopped);
  std::vector<Entry> entries_;
  std::vector<Entry> starting_;  // started during a pass, joined at its end
  bool resuming_ = false;
};

// The global runner of the current scene: its routines survive hiding of whoever started them.
class Routines {
 public:
  static RoutineRunner& Global();
};

}  // namespace engine
