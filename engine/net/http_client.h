// HTTP over libcurl's multi interface, driven by the frame loop: no threads of our own.
//
// Main thread only: Send, Poll, Cancel and the destructor must be called on the thread that
// runs the frame loop. Poll() does the pending network work without blocking and runs the
// completion callback of each finished request, once, from inside Poll(). https:// uses
// OpenSSL through curl with certificate verification on.
//
// Redirects are not followed (our backend never sends them; a 3xx comes back as it is).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/http_request.h"

namespace engine::net {

// The caller's view of one request in flight; Done() turns true just before its callback runs.
class HttpRequestHandle {
 public:
  bool Done() const { return done_; }
  // Valid once Done().
  const HttpResponse& Response() const { return response_; }
  // Progress while the body arrives (main thread, between polls): the bytes so far, and the
  // total the server announced (Content-Length), when it did.
  std::uint64_t BytesReceived() const { return response_.body.size(); }
  std::optional<std::uint64_t> BytesExpected() const;

 private:
  friend class HttpClient;
  bool done_ = false;
  HttpResponse response_;
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;
  struct Settings {
    std::chrono::milliseconds timeout{300000};  // whole-request time-out
    bool verifyTls = true;
    std::string tlsCaFile;  // extra trusted root(s), PEM; empty: the system's store
  };

  HttpClient();
  explicit HttpClient(Settings settings);
  ~HttpClient();  // abandons requests in flight; their callbacks never run
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  std::shared_ptr<const HttpRequestHandle> Send(HttpRequest request, Callback callback = {});
  std::shared_ptr<const HttpRequestHandle> Get(std::string url, HttpHeaders headers = {}, Callback callback = {});
  std::shared_ptr<const HttpRequestHandle> PostForm(std::string url, HttpForm form, HttpHeaders headers = {},
                                                    Callback callback = {});
  // `json` is sent as it is (UTF-8) with "Content-Type: application/json".
  std::shared_ptr<const HttpRequestHandle> PostJson(std::string url, std::string json, HttpHeaders headers = {},
                                                    Callback callback = {});

  // Stops a request; its callback will not run and its handle never becomes Done().
  void Cancel(const std::shared_ptr<const HttpRequestHandle>& handle);

  // Once per frame: advances transfers and runs callbacks of finished requests.
  void Poll();
  // Sleeps until a transfer has work for Poll or `max` passes; at once when none is in flight.
  // For loops without frames (tools, benchmarks) that would otherwise spin on Poll.
  void Wait(std::chrono::milliseconds max);
  std::size_t InFlight() const;

  void SetDefaultTimeout(std::chrono::milliseconds timeout) { settings_.timeout = timeout; }
  const Settings& GetSettings() const { return settings_; }

 private:
  struct Transfer;
  struct Multi;
  Settings settings_;
  std::unique_ptr<Multi> multi_;
};

}  // namespace engine::net
