// Settings of one Socket.IO connection (the scene's connection settings).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include <memory>

#include "engine/net/backoff.h"
#include "engine/net/socketio_thread.h"

namespace engine::net {

struct SocketIoOptions {
  // "ws://host:port" or "wss://host:port", optionally with a path and query. Without a path,
  // "/socket.io/?EIO=<revision>&transport=websocket" is used; a path without "EIO=" gets it added.
  std::string url = "ws://127.0.0.1:8080";
  // Further nodes of the same backend. After a failed attempt or a lost connection the next
  // attempt goes to the next address (url, then these in order, then url again), so clients of
  // a node that died move to another one. Empty: always `url`.
  std::vector<std::string> fallbackUrls;
  int protocolRevision = 3;  // Engine.IO revision: 3 (what our server and game speak) or 4

  bool reconnect = true;
  Backoff::Settings reconnectDelay{std::chrono::milliseconds{1000}, std::chrono::milliseconds{5000}, 2.0, 0.5};

  // A pending acknowledgement callback is dropped with a warning after this long.
  std::chrono::milliseconds ackExpiry{60000};
  // One attempt (TCP, TLS, WebSocket upgrade, open packet, namespace connect) must finish in this.
  std::chrono::milliseconds connectTimeout{10000};
  // A frame larger than this is refused: warning, connection dropped, then reconnected.
  std::size_t maxFrameBytes = 4 * 1024 * 1024;

  bool verifyTls = true;   // wss://: the certificate must chain to a trusted root and name the host
  std::string tlsCaFile;   // extra trusted root(s), PEM; empty: the system's store only

  // How long destruction may wait for the I/O thread to finish a clean close.
  std::chrono::milliseconds closeTimeout{250};
  // The manager's own I/O thread: its hand-off spin and processor (SocketIoThreadSettings;
  // its stopTimeout is closeTimeout). A shared thread has settings of its own.
  SocketIoThreadSettings ioThread;

  // Empty: the manager runs its own I/O thread. Set: it shares this one with other managers.
  std::shared_ptr<SocketIoThread> thread;
};

}  // namespace engine::net
