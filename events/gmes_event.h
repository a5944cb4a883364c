// Callbacks registered on the hub from code, per event name.
//
// GMESEvent wraps a no-argument callback with an identity: copies of one GMESEvent are the
// same callback, so a listener record handed out by AddListener can later be removed again
// (std::function itself cannot be compared).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Loom::GMES {

class GMESEvent {
 public:
  GMESEvent() = default;
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&>>>
  GMESEvent(F f) : fn_(std::move(f)), id_(NextId()) {}

  void operator()() const {
    if (fn_) fn_();
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  friend bool operator==(const GMESEvent& a, const GMESEvent& b) { return a.id_ == b.id_; }

 private:
  static std::uint64_t NextId();
  std::function<void()> fn_;
  std::uint64_t id_ = 0;
};

struct GMESEvent_Listener {
  std::string eventname;
  GMESEvent callback;
  friend bool operator==(const GMESEvent_Listener&, const GMESEvent_Listener&) = default;
};

}  // namespace Loom::GMES
