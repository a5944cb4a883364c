// What an HTTP request sends and what it got back: plain values, no I/O.
// HttpClient (http_client.h) sends them; the values are main-thread objects like the client.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;  // in sending/receiving order

// A multipart/form-data body: text fields and file fields (a file name and its bytes).
class HttpForm {
 public:
  struct Part {
    std::string name;
    std::string data;
    std::string fileName;     // non-empty for a file field
    std::string contentType;  // file fields only
  };
  void AddField(std::string name, std::string value);
  void AddFile(std::string name, std::string fileName, std::string bytes,
               std::string contentType = "application/octet-stream");
  const std::vector<Part>& Parts() const { return parts_; }

 private:
  std::vector<Part> parts_;
};

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  HttpHeaders headers;  // e.g. {"Cookie", "auth_key=KEY; "}
  // POST body: either a form, or raw bytes sent with `contentType`. Always sent with a
  // Content-Length, never chunked.
  std::optional<HttpForm> form;
  std::string body;
  std::string contentType;
  std::optional<std::chrono::milliseconds> timeout;  // unset: the client's default (300 s)
};

class HttpResponse {
 public:
  std::string url;          // the address that was requested
  long status = 0;          // 0 when no response arrived
  bool transportFailed = false;  // no HTTP response at all (refused, time-out, TLS, ...)
  // Unset on success. An error status gives its status line ("HTTP/1.1 404 Not Found"); a
  // transport failure gives the transport's reason.
  std::optional<std::string> error;
  std::string body;         // raw bytes
  HttpHeaders headers;      // of the final response, names as sent

  bool Ok() const { return !error; }
  // The body as UTF-8 text (the same bytes; no conversion).
  std::string_view Text() const { return body; }
  // The first header of that name, compared case-insensitively ("CONTENT-TYPE").
  std::optional<std::string> Header(std::string_view name) const;
};

}  // namespace engine::net
