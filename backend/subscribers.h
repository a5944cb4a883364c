// A subscriber list: functions called in the order they subscribed, each removable by the id
// its subscription returned. Not thread-safe: the session uses it on the main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Loom::Kestrel {

template <class... A>
class Subscribers {
 public:
  using Fn = std::function<void(A...)>;
  using Id = std::uint64_t;

  Id Add(Fn fn) {
    entries_.push_back({next_, std::move(fn)});
    return next_++;
  }
  void Remove(Id id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  // Calls a copy of the list, so a subscriber may subscribe or unsubscribe while called.
  void Invoke(A... args) const {
    auto copy = entries_;
    for (auto& e : copy)
      if (e.fn) e.fn(args...);
  }

 private:
  struct Entry {
    Id id;
    Fn fn;
  };
  std::vector<Entry> entries_;
  Id next_ = 1;
};

}  // namespace Loom::Kestrel
