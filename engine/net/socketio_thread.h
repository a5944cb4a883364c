// An I/O thread that several SocketIoManagers may share (many connections in one process,
// as in load tests), instead of one thread each. Pass it in SocketIoOptions::thread.
//
// Any thread may create it; it starts at once. Each manager keeps it alive, so it ends with
// the last of them and its creator. Its destructor waits at most `stopTimeout` for pending
// closes, then abandons them. Never destroy it (or the last manager using it) from one of its
// own callbacks.
#pragma once

#include <chrono>
#include <memory>

namespace engine::net {

class SocketIoThread {
 public:
  explicit SocketIoThread(std::chrono::milliseconds stopTimeout = std::chrono::milliseconds{250});
  ~SocketIoThread();
  SocketIoThread(const SocketIoThread&) = delete;
  SocketIoThread& operator=(const SocketIoThread&) = delete;

  struct Impl;  // Asio lives in the .cpp only

 private:
  friend class SocketIoManager;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::net
