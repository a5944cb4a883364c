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

struct SocketIoThreadSettings {
  std::chrono::milliseconds stopTimeout{250};
  // After handing a received packet to its handlers, with nothing else to do, the thread
  // watches for work from other threads this long before sleeping. The usual answer to a
  // packet (the main thread emitting the next one) then goes out without waking a sleeping
  // thread, which costs more than the spin. After a run of spins that saw no answer (a frame
  // loop that answers at its next frame) it spins only now and then, to notice when answers
  // come quickly again. Zero: always sleep at once.
  std::chrono::microseconds handoffSpin{50};
  // >= 0: the thread runs on this processor only (see engine/core/thread_affinity.h; keep the
  // threads it hands work to off it). A processor it may not use is warned about and ignored;
  // the thread starts with its creator's processors, so pin the creator only after creating it.
  int cpu = -1;
};

class SocketIoThread {
 public:
  explicit SocketIoThread(SocketIoThreadSettings settings = {});
  ~SocketIoThread();
  SocketIoThread(const SocketIoThread&) = delete;
  SocketIoThread& operator=(const SocketIoThread&) = delete;

  struct Impl;  // Asio lives in the .cpp only

 private:
  friend class SocketIoManager;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::net
