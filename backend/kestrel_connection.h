// KestrelConnection: the realtime connection a backend client talks through — a scene
// component that holds the Socket.IO connection settings and owns the connection.
//
// It initialises when it wakes (or earlier, when the client forces it so that it can place its
// hooks) and connects before its first frame. The connection's own I/O thread runs every
// socket callback. Main thread for everything here; Close() guarantees that no callback of the
// connection runs after it returns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine::net {
class SocketIoManager;
}

namespace Loom::Kestrel {

class KestrelConnection : public engine::Component {
  DRESSUP_COMPONENT(KestrelConnection, engine::Component)

 public:
  KestrelConnection();
  ~KestrelConnection() override;

  // ws://host:port; the path "/socket.io/?EIO=3&transport=websocket" is added when absent.
  std::string url = "ws://127.0.0.1:8080/socket.io/?EIO=3&transport=websocket";
  // Other nodes of the same backend, separated by spaces or commas (same form as url). After a
  // failed attempt or a lost connection the next attempt goes to the next address in turn.
  std::string fallbackUrls;
  bool autoConnect = true;
  bool reconnect = true;
  float reconnectDelay = 1;      // seconds before the first retry, doubling...
  float reconnectDelayMax = 5;   // ...up to this
  float reconnectJitter = 0.5f;  // 0..1 spread of each delay
  float ackExpirationTime = 60;  // seconds an acknowledgement may take before it is dropped
  // Ping interval and time-out come from the server's open packet (Engine.IO revision 3).

  bool IsInitialised() const { return manager_ != nullptr; }
  // Makes the connection from the settings (once); it does not connect yet.
  void Initialise();
  // Starts connecting (and reconnecting). Further calls do nothing.
  void Connect();
  // Stops for good; no socket callback runs after this returns.
  void Close();
  // The connection, nullptr before Initialise. A client keeps its own reference, so the
  // socket stays valid for it even if this component goes first (it is closed then).
  std::shared_ptr<engine::net::SocketIoManager> manager() const { return manager_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<KestrelConnection>& t);
  // "a b,c" -> {"a", "b", "c"}.
  static std::vector<std::string> SplitAddresses(const std::string& text);

 private:
  std::shared_ptr<engine::net::SocketIoManager> manager_;
  bool closed_ = false;
};

}  // namespace Loom::Kestrel
