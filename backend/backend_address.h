// BackendAddress: where the game's backend is, as a setting of the run rather than of each
// scene. Scenes carry the local server's address (the default); `dressup --backend URL` replaces
// it for every backend client the scene creates, so a player or an operator points the game at
// another server without editing scene files.
// Set before the scene loads; main thread.
#pragma once

#include <string>

namespace Loom::Kestrel {

class BackendAddress {
 public:
  // "http://host:port" or "https://host:port"; empty: the scenes' own addresses.
  static void Override(const std::string& httpBase);
  static const std::string& Overridden();
  // True when `httpBase` is an http(s) address with a host.
  static bool IsValid(const std::string& httpBase);
  // The realtime address for an HTTP base: ws(s)://host:port/socket.io/?EIO=3&transport=websocket.
  static std::string RealtimeURL(const std::string& httpBase);
};

}  // namespace Loom::Kestrel
