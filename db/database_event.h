// DatabaseEvent lists: the multicast callbacks onLoad, onSave, beforeReset and onReset.
//
// The subscriber list is an immutable vector swapped in with compare-and-swap, so Add and
// Remove are safe from any thread and never block a Raise that is running: a Raise walks the
// snapshot it took. The same callback may be added several times and then runs once per
// addition. Raise itself belongs to the main thread (the database is main-thread only).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Loom::DB {

using DatabaseEvent = std::function<void()>;

class DatabaseEventList {
 public:
  using SubscriptionId = std::uint64_t;

  DatabaseEventList();
  DatabaseEventList(const DatabaseEventList&) = delete;
  DatabaseEventList& operator=(const DatabaseEventList&) = delete;

  // Adds `callback`; the id removes exactly this addition.
  SubscriptionId Add(DatabaseEvent callback);
  // Removes one addition; false when it is not (or no longer) subscribed.
  bool Remove(SubscriptionId id);
  void Clear();
  // Runs every callback of the current snapshot, in subscription order. Nothing happens when
  // nobody subscribed. An exception from one callback is logged and the others still run.
  void Raise() const;
  std::size_t size() const;

 private:
  struct Entry {
    SubscriptionId id;
    DatabaseEvent callback;
  };
  using List = std::vector<Entry>;
  std::atomic<std::shared_ptr<const List>> list_;
  std::atomic<SubscriptionId> nextId_{1};
};

}  // namespace Loom::DB
