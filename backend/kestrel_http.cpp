// The HTTP side of the backend client: addresses, the cookie header, and the sending routine
// that resends after a transport failure.
#include <chrono>

#include "backend/kestrel.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace Loom::Kestrel {

std::string Kestrel::ProcessURL(const std::string& url) const {
  if (url.rfind("http", 0) == 0) return url;
  if (!url.empty() && url[0] == '/') return httpURL + url;
  return httpURL + "/" + url;
}

void Kestrel::ProcessHeaders(engine::net::HttpRequest& req) const {
  std::string cookie;
  for (const auto& [name, value] : Cookies) cookie += name + "=" + value + "; ";
  if (!cookie.empty()) req.headers.emplace_back("Cookie", std::move(cookie));
}

Kestrel::HttpHandle Kestrel::request(const std::string& url, engine::net::HttpForm form, RequestCallback callback) {
  engine::net::HttpRequest req;
  req.method = engine::net::HttpRequest::Method::Post;
  req.url = ProcessURL(url);
  req.form = form;
  return ProcessRequest(std::move(req), callback, [this, url, form, callback] { request(url, form, callback); });
}

Kestrel::HttpHandle Kestrel::request(const std::string& url, const Json& data, RequestCallback callback) {
  engine::net::HttpRequest req;
  req.method = engine::net::HttpRequest::Method::Post;
  req.url = ProcessURL(url);
  req.body = data.dump();
  req.contentType = "application/json";
  return ProcessRequest(std::move(req), callback, [this, url, data, callback] { request(url, data, callback); });
}

Kestrel::HttpHandle Kestrel::request(const std::string& url, RequestCallback callback) {
  engine::net::HttpRequest req;
  req.url = ProcessURL(url);
  return ProcessRequest(std::move(req), callback, [this, url, callback] { request(url, callback); });
}

Kestrel::HttpHandle Kestrel::ProcessRequest(engine::net::HttpRequest req, RequestCallback callback,
                                            std::function<void()> recall) {
  req.timeout = std::chrono::seconds{300};
  ProcessHeaders(req);
  engine::Log::Info("Kestrel REQUEST : " + req.url);
  auto sent = std::make_shared<HttpHandle>();
  // The routine sends at once (its body runs to its first wait here). On a hidden object it
  // does not start, and nothing is sent.
  StartCoroutine(SendRoutine(std::move(req), std::move(callback), std::move(recall), sent));
  return *sent;
}

engine::Routine Kestrel::SendRoutine(engine::net::HttpRequest req, RequestCallback callback,
                                     std::function<void()> recall, std::shared_ptr<HttpHandle> sent) {
  HttpHandle handle = http_.Send(std::move(req));
  *sent = handle;
  // A frame-by-frame loop rather than Until{lambda}: g++ 12 destroys a co_await temporary
  // holding captures twice.
  while (!handle->Done()) co_await engine::NextFrame{};
  const engine::net::HttpResponse& response = handle->Response();
  if (response.transportFailed) {
    // No answer at all: the backend is away. Try again from the start (new cookie header,
    // new routine) until it answers or this object is hidden or destroyed.
    engine::Log::Info("Kestrel REQUEST : " + response.url + " : " + response.error.value_or("no answer") +
                      "; sending again");
    co_await engine::WaitSeconds{kRetrySeconds};
    if (recall) recall();
    co_return;
  }
  if (callback) callback(KestrelRequest(std::make_shared<engine::net::HttpResponse>(response)));
}

}  // namespace Loom::Kestrel
