/*
 * Keeps subscribers in a copy-on-write list: a change builds a new vector and publishes it
 * atomically, while readers use whichever vector is current.
 */
#include "db/database_event.h"

#include <exception>

#include "engine/log/log.h"

namespace Loom::DB {

DatabaseEventList::DatabaseEventList() : list_(std::make_shared<const List>()) {}

DatabaseEventList::SubscriptionId DatabaseEventList::Add(DatabaseEvent callback) {
  const SubscriptionId id = nextId_.fetch_add(1, std::memory_order_relaxed);
  std::shared_ptr<const List> current = list_.load();
  for (;;) {
    auto next = std::make_shared<List>(*current);
    // Copied, not moved, because a retry needs the callback again.
    next->push_back({id, callback});
    // A failed exchange reloads `current`, so the next pass builds on the other thread's change
    // instead of overwriting it.
    if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return id;
  }
}

bool DatabaseEventList::Remove(SubscriptionId id) {
  std::shared_ptr<const List> current = list_.load();
  for (;;) {
    auto next = std::make_shared<List>();
    next->reserve(current->size());
    bool found = false;
    for (const auto& e : *current) {
      if (e.id == id && !found)
        found = true;
      else
        next->push_back(e);
    }
    if (!found) return false;
    if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return true;
  }
}

// `nextId_` keeps counting, so an id from before cannot remove a later addition.
void DatabaseEventList::Clear() { list_.store(std::make_shared<const List>()); }

void DatabaseEventList::Raise() const {
  // Holding the snapshot keeps its callbacks alive even if one unsubscribes itself; additions made
  // meanwhile wait for the next Raise.
  std::shared_ptr<const List> snapshot = list_.load();
  for (const auto& e : *snapshot) {
    try {
      if (e.callback) e.callback();
    } catch (const std::exception& ex) {
      engine::Log::Exception(ex);
    }
  }
}

std::size_t DatabaseEventList::size() const { return list_.load()->size(); }

}  // namespace Loom::DB
