// TrackedList: a vector that numbers its changes, for caches kept beside it (the holder index
// of an inventory's contents, the products by type of a market). Every call that can change
// which elements it holds takes a fresh number from one process-wide counter, so a cache that
// remembers version() notices any replacement, even one that reuses the buffer at the same
// size. Elements are read through const access only; the reflection layer writes through
// ReflectAt, which counts as a change.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Loom::MKT {

inline std::uint64_t NextListVersion() {
  static std::atomic<std::uint64_t> n{0};
  return n.fetch_add(1, std::memory_order_relaxed) + 1;
}

template <class E>
class TrackedList {
 public:
  using ReflectListElement = E;
  using value_type = E;
  using const_iterator = typename std::vector<E>::const_iterator;
  using iterator = const_iterator;

  TrackedList() = default;
  TrackedList(std::vector<E> v) : v_(std::move(v)) {}
  TrackedList(std::initializer_list<E> l) : v_(l) {}
  TrackedList(const TrackedList& o) : v_(o.v_) {}
  TrackedList(TrackedList&& o) noexcept : v_(std::move(o.v_)) { o.Touch(); }
  TrackedList& operator=(const TrackedList& o) { return Replace(o.v_); }
  TrackedList& operator=(TrackedList&& o) noexcept {
    v_ = std::move(o.v_);
    o.Touch();
    Touch();
    return *this;
  }
  TrackedList& operator=(std::vector<E> v) {
    v_ = std::move(v);
    Touch();
    return *this;
  }
  TrackedList& operator=(std::initializer_list<E> l) {
    v_ = l;
    Touch();
    return *this;
  }

  std::size_t size() const { return v_.size(); }
  bool empty() const { return v_.empty(); }
  const E& operator[](std::size_t i) const { return v_[i]; }
  const_iterator begin() const { return v_.begin(); }
  const_iterator end() const { return v_.end(); }
  const std::vector<E>& items() const { return v_; }
  operator const std::vector<E>&() const { return v_; }

  void push_back(E e) {
    v_.push_back(std::move(e));
    Touch();
  }
  E& emplace_back() {
    Touch();
    return v_.emplace_back();
  }
  void clear() {
    v_.clear();
    Touch();
  }
  void erase_at(std::size_t i) {
    v_.erase(v_.begin() + static_cast<std::ptrdiff_t>(i));
    Touch();
  }
  void set(std::size_t i, E e) {
    v_[i] = std::move(e);
    Touch();
  }
  E* ReflectAt(std::size_t i) {
    Touch();
    return &v_[i];
  }

  // Changes whenever the elements may have changed.
  std::uint64_t version() const { return version_; }

  friend bool operator==(const TrackedList& a, const TrackedList& b) { return a.v_ == b.v_; }

 private:
  TrackedList& Replace(const std::vector<E>& v) {
    v_ = v;
    Touch();
    return *this;
  }
  void Touch() { version_ = NextListVersion(); }

  std::vector<E> v_;
  std::uint64_t version_ = NextListVersion();
};

}  // namespace Loom::MKT
