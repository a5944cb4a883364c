// ASSEvent: the social client's callback type, a list of subscribers called in the order they
// subscribed. A value: copying it copies the list (an operation keeps the callback it was given),
// and an empty list means nobody listens, so callers skip it.
//
// Subscribing and unsubscribing are safe from any thread: the list is immutable and a new one is
// swapped in, so an invocation running at the same time calls either the old or the new list,
// never a half-edited one. The swap is a compare-and-swap loop on the list pointer; the pointer
// itself sits behind a small lock held only to copy or replace it (libstdc++'s atomic
// shared_ptr is a lock too, one the thread sanitizer cannot see), never while calling.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Loom::Social {

template <class... A>
class ASSEvent {
 public:
  using Fn = std::function<void(A...)>;
  using Id = std::uint64_t;

  ASSEvent() = default;
  // One subscriber, so a lambda can be passed where a callback is expected.
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&, A...> &&
                                              !std::is_same_v<std::decay_t<F>, ASSEvent>>>
  ASSEvent(F&& fn) {  // NOLINT(google-explicit-constructor): a callback from a lambda
    Add(Fn(std::forward<F>(fn)));
  }
  ASSEvent(const ASSEvent& other) : list_(other.Load()), next_(other.next_.load()) {}
  ASSEvent& operator=(const ASSEvent& other) {
    if (this == &other) return *this;
    auto l = other.Load();
    {
      std::lock_guard lock(mutex_);
      list_ = std::move(l);
    }
    next_.store(other.next_.load());
    return *this;
  }

  Id Add(Fn fn) {
    const Id id = next_.fetch_add(1);
    Swap([&](List& l) { l.push_back({id, std::move(fn)}); });
    return id;
  }
  void Remove(Id id) {
    Swap([id](List& l) { std::erase_if(l, [id](const Entry& e) { return e.id == id; }); });
  }
  bool empty() const {
    auto l = Load();
    return !l || l->empty();
  }
  std::size_t size() const {
    auto l = Load();
    return l ? l->size() : 0;
  }
  // Calls the list as it is now; a subscriber may subscribe or unsubscribe while called.
  void Invoke(A... args) const {
    auto l = Load();
    if (!l) return;
    for (const auto& e : *l)
      if (e.fn) e.fn(args...);
  }
  void operator()(A... args) const { Invoke(args...); }

 private:
  struct Entry {
    Id id;
    Fn fn;
  };
  using List = std::vector<Entry>;

  std::shared_ptr<const List> Load() const {
    std::lock_guard lock(mutex_);
    return list_;
  }
  // Builds the new list outside the lock; retries when another thread swapped meanwhile.
  template <class Edit>
  void Swap(Edit&& edit) {
    auto old = Load();
    for (;;) {
      auto next = std::make_shared<List>(old ? *old : List{});
      edit(*next);
      std::lock_guard lock(mutex_);
      if (list_ == old) {
        list_ = std::move(next);
        return;
      }
      old = list_;
    }
  }

  mutable std::mutex mutex_;
  std::shared_ptr<const List> list_;
  std::atomic<Id> next_{1};
};

}  // namespace Loom::Social
