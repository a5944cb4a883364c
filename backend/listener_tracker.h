// Listener registrations of the backend client: the kinds of high-level listener, the
// registry list that holds the callbacks of one event key, and the tracker handed back for
// each registration.
//
// Registry lists only grow: clearing a registration puts a do-nothing callback in its place,
// so every tracker's index stays valid. Lists are appended to on the caller's thread and read
// on the Socket.IO I/O thread, so each list guards itself with a mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "backend/kestrel_callbacks.h"
#include "engine/reflect/type_builder.h"

namespace Loom::Kestrel {

enum class LISTENER_TYPE : std::int32_t { VALUE = 0, CHILD_ADD = 1, CHILD_CHANGE = 2, CHILD_DELETE = 3 };

class EventCallbackList {
 public:
  // Returns the index the callback got.
  std::int32_t Append(EventCallback callback);
  void Replace(std::int32_t index, EventCallback callback);
  // A copy, so callbacks run without the lock held.
  std::vector<EventCallback> Snapshot() const;
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<EventCallback> callbacks_;
};

struct ListenerTracker {
  std::shared_ptr<EventCallbackList> list;
  std::int32_t index = -1;
  // Set by the server's acknowledgement of the registration (I/O thread).
  std::atomic<bool> success{false};

  // The server keeps sending the events; they now reach nothing.
  void Clear();

  bool GetSuccess() const { return success.load(); }
  std::int32_t GetIndex() const { return index; }
  static void Reflect(engine::TypeBuilder<ListenerTracker>& t);
};

using ListenerTrackers = std::vector<std::shared_ptr<ListenerTracker>>;

}  // namespace Loom::Kestrel
