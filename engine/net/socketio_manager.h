// The Socket.IO connection manager: owns the I/O thread, the WebSocket (ws:// or wss://),
// the Engine.IO handshake and pings, and reconnection with back-off. Its socket
// (SocketIoSocket) owns emits, acknowledgements and event handlers.
//
// Threads: Open/Close/Socket may be called from any thread (normally the main thread); all
// network work and every callback run on the manager's I/O thread (its own, or a shared
// SocketIoThread). After Close() returns no callback of this manager runs any more. Close()
// and the destructor never wait on the network longer than `closeTimeout` and do not call the
// disconnect handlers (their owners are usually being torn down too). Do not destroy a manager
// from one of its own callbacks.
//
// Engine.IO revision 3 (default): the client pings ("2") every pingInterval the server gave in
// its open packet and drops the connection when no pong ("3") comes within pingTimeout; the
// server joins the default namespace itself and says so with "40". Revision 4: the server
// pings, we answer, and we send "40" ourselves.
//
// Bad input from the network (non-JSON frames, unknown packets, acks for unknown ids, frames
// over maxFrameBytes, TLS failures) is logged with engine::Log::Warning; the worst it does is
// drop the connection, which is then retried.
#pragma once

#include <memory>

#include "engine/net/socketio_options.h"
#include "engine/net/socketio_socket.h"

namespace engine::net {

class SocketIoManager {
 public:
  explicit SocketIoManager(SocketIoOptions options);
  ~SocketIoManager();
  SocketIoManager(const SocketIoManager&) = delete;
  SocketIoManager& operator=(const SocketIoManager&) = delete;

  // Starts the I/O thread and the first connection attempt. Further calls do nothing.
  void Open();
  // Closes the connection and stops reconnecting; bounded by closeTimeout. Final: no reopen.
  // Called from one of this manager's callbacks it returns at once and takes effect just after.
  void Close();

  SocketIoSocket& Socket();
  const SocketIoOptions& Options() const;

 private:
  struct Impl;
  std::shared_ptr<SocketIoThread> thread_;
  std::shared_ptr<Impl> impl_;  // shared with its pending I/O handlers, which may outlive us
};

}  // namespace engine::net
