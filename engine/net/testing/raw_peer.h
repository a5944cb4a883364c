// Test peers on 127.0.0.1, each on its own threads, built on Beast's blocking calls:
//  - WebSocket: speaks just enough Engine.IO to script faults (greeting frames, replies per
//    client frame, pongs, dropped connections, huge frames); plain or TLS.
//  - Silent: accepts TCP connections and never reads or writes.
//  - Http: answers each request through a handler; plain or TLS; may hang instead.
// The destructor closes everything and joins its threads.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net::testing {

struct PeerHttpRequest {
  std::string method, target, body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> Header(std::string_view name) const;  // case-insensitive
};

struct PeerHttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool hang = false;  // never answer (until the peer is destroyed)
};

class RawPeer {
 public:
  // Reply that closes the connection at once (without a WebSocket close).
  static constexpr std::string_view kDrop = "\x01drop";

  struct Options {
    enum class Kind { WebSocket, Silent, Http } kind = Kind::WebSocket;
    bool tls = false;  // uses LocalhostCertificate()
    // WebSocket: frames sent right after the upgrade.
    std::vector<std::string> greeting = {DefaultOpen(), "40"};
    bool answerPings = true;  // "2" -> "3"
    // WebSocket: frames to send back for each client frame other than a ping.
    std::function<std::vector<std::string>(const std::string& frame)> onFrame;
    std::function<PeerHttpResponse(const PeerHttpRequest&)> onRequest;  // Http
  };
  static std::string DefaultOpen(int pingInterval = 25000, int pingTimeout = 5000);

  explicit RawPeer(Options options);
  ~RawPeer();
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  unsigned short Port() const;
  int Connections() const;  // accepted so far
  std::vector<std::string> Received() const;  // client frames (WebSocket) in arrival order, pings included
  int CountReceived(std::string_view frame) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A port on 127.0.0.1 with nobody listening (bound, then released).
unsigned short RefusingPort();

}  // namespace engine::net::testing
