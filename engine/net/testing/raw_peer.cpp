// Test-side Beast translation unit: blocking peers, one thread per connection.
#include "engine/net/testing/raw_peer.h"

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/net/testing/test_certificate.h"

namespace engine::net::testing {
namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// The four-iterator std::equal returns false when the lengths differ. The casts keep bytes above
// 127 from reaching tolower as negative values, which is undefined behaviour.
bool SameText(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}
}  // namespace

// Searches in arrival order, so the first of several headers with the same name wins. A header
// that is present but blank gives an empty string, not nullopt.
std::optional<std::string> PeerHttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (SameText(key, name)) return value;
  }
  return std::nullopt;
}

// The leading 0 is the Engine.IO packet type for "open"; the JSON after it is the handshake, with
// times in milliseconds. DefaultOpen(300, 200) ends in "pingInterval":300,"pingTimeout":200}.
std::string RawPeer::DefaultOpen(int pingInterval, int pingTimeout) {
  return "0{\"sid\":\"peer-sid\",\"upgrades\":[],\"pingInterval\":" + std::to_string(pingInterval) +
         ",\"pingTimeout\":" + std::to_string(pingTimeout) + "}";
}

struct RawPeer::Impl {
  // Port 0 lets the system pick a free port, which is read back from the bound acceptor below.
  explicit Impl(Options opts) : options(std::move(opts)), acceptor(ioc, {asio::ip::make_address("127.0.0.1"), 0}) {
    if (options.tls) {
      const auto& cert = LocalhostCertificate();
      tls.use_certificate_chain(asio::buffer(cert.certPem));
      tls.use_private_key(asio::buffer(cert.keyPem), asio::ssl::context::pem);
    }
    port = acceptor.local_endpoint().port();
    // Started last, when all members exist, because AcceptLoop uses the mutex and lists declared
    // after this thread.
    acceptThread = std::thread([this] { AcceptLoop(); });
  }

  // The order matters. stopping is set first so that woken threads see it; once the accept thread
  // is joined no connection can be added, so threads can be walked without the lock. Sockets are
  // shut down, not closed, because each connection thread still owns its own.
  ~Impl() {
    stopping = true;
    ::shutdown(acceptor.native_handle(), SHUT_RDWR);  // unblocks accept() without touching the object
    acceptThread.join();
    {
      // Holding the mutex here means a waiter has either seen stopping or is already asleep and
      // gets the notification. The joins stay outside this block, since Serve needs the mutex to
      // finish.
      std::lock_guard lock(mutex);
      for (int fd : openFds) ::shutdown(fd, SHUT_RDWR);
      hangRelease.notify_all();
    }
    for (auto& thread : threads) thread.join();
  }

  void AcceptLoop() {
    while (!stopping) {
      tcp::socket socket(ioc);
      boost::system::error_code ec;
      acceptor.accept(socket, ec);
      if (ec || stopping) return;
      // Held until the thread is stored: Serve's last step takes the same mutex, so the descriptor
      // is listed before it can be erased.
      std::lock_guard lock(mutex);
      ++connections;
      openFds.push_back(socket.native_handle());
      threads.emplace_back([this, s = std::move(socket)]() mutable { Serve(std::move(s)); });
    }
  }

  void Serve(tcp::socket socket) {
    // Saved before the TLS branch moves the socket away, after which its handle could no longer be
    // read.
    const int fd = socket.native_handle();
    try {
      if (options.kind == Options::Kind::Silent) {
        std::unique_lock lock(mutex);
        hangRelease.wait(lock, [this] { return stopping.load(); });
      } else if (options.tls) {
        asio::ssl::stream<tcp::socket> stream(std::move(socket), tls);
        stream.handshake(asio::ssl::stream_base::server);
        Speak(stream);
      } else {
        Speak(socket);
      }
    } catch (const std::exception&) {
      // The client went away or refused us: exactly what many tests provoke.
    }
    std::lock_guard lock(mutex);
    openFds.erase(std::remove(openFds.begin(), openFds.end(), fd), openFds.end());
  }

  template <class Stream>
  void Speak(Stream& stream) {
    if (options.kind == Options::Kind::Http) return ServeHttp(stream);
    websocket::stream<Stream&> ws(stream);
    // 64 MiB, above Beast's default of 16 MiB, so that huge frames fit. A larger message makes
    // read throw, which ends the connection in Serve.
    ws.read_message_max(64 * 1024 * 1024);
    ws.accept();
    ws.text(true);
    for (const auto& frame : options.greeting) ws.write(asio::buffer(frame));
    beast::flat_buffer buffer;
    for (;;) {
      ws.read(buffer);
      std::string frame = beast::buffers_to_string(buffer.data());
      buffer.consume(buffer.size());
      {
        // Recorded before a reply goes out, so a test that has seen the reply also finds the frame
        // in Received().
        std::lock_guard lock(mutex);
        received.push_back(frame);
      }
      std::vector<std::string> replies;
      // A ping never reaches onFrame; with answerPings off it simply gets no answer.
      if (frame == "2") {
        if (options.answerPings) replies.push_back("3");
      } else if (options.onFrame) {
        // Called without the mutex, so the handler may itself call Received(). Several connections
        // can be inside it at once.
        replies = options.onFrame(frame);
      }
      for (const auto& reply : replies) {
        // Replies after kDrop are discarded: for {"40", kDrop, "41"} the client gets "40" and then
        // the end of the stream.
        if (reply == kDrop) {
          beast::get_lowest_layer(stream).shutdown(tcp::socket::shutdown_both);
          return;
        }
        ws.write(asio::buffer(reply));
      }
    }
  }

  template <class Stream>
  void ServeHttp(Stream& stream) {
    // Kept across requests, because a read may already have pulled in the start of the next one.
    beast::flat_buffer buffer;
    for (;;) {
      http::request<http::string_body> req;
      http::read(stream, buffer, req);
      PeerHttpRequest request{std::string(req.method_string()), std::string(req.target()), req.body(), {}};
      for (const auto& field : req) request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
      PeerHttpResponse answer = options.onRequest ? options.onRequest(request) : PeerHttpResponse{};
      // Sleeps with the connection open until the destructor sets stopping and notifies, so the
      // client sees neither an answer nor a close.
      if (answer.hang) {
        std::unique_lock lock(mutex);
        hangRelease.wait(lock, [this] { return stopping.load(); });
        return;
      }
      http::response<http::string_body> res{static_cast<http::status>(answer.status), req.version()};
      for (const auto& [name, value] : answer.headers) res.set(name, value);
      res.body() = answer.body;
      res.keep_alive(req.keep_alive());
      // Must follow the body assignment, since it derives Content-Length from the body.
      res.prepare_payload();
      http::write(stream, res);
      if (!req.keep_alive()) return;
    }
  }

  Options options;
  asio::io_context ioc;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  tcp::acceptor acceptor;
  unsigned short port = 0;
  std::atomic<bool> stopping{false};
  std::thread acceptThread;

  mutable std::mutex mutex;  // guards the members below
  std::condition_variable hangRelease;
  std::list<std::thread> threads;
  std::vector<int> openFds;
  std::vector<std::string> received;
  int connections = 0;
};

RawPeer::RawPeer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
RawPeer::~RawPeer() = default;

unsigned short RawPeer::Port() const { return impl_->port; }

int RawPeer::Connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connections;
}

std::vector<std::string> RawPeer::Received() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

int RawPeer::CountReceived(std::string_view frame) const {
  std::lock_guard lock(impl_->mutex);
  // Compares whole frames, so counting "2" finds pings but not "42[...]".
  return static_cast<int>(std::count(impl_->received.begin(), impl_->received.end(), frame));
}

unsigned short RefusingPort() {
  asio::io_context ioc;
  tcp::acceptor acceptor(ioc, {asio::ip::make_address("127.0.0.1"), 0});
  return acceptor.local_endpoint().port();  // closed on return: connecting is refused
}

}  // namespace engine::net::testing
