// The HTTP side of the backend client: addresses, the cookie header, and the sending routine
// that resends after a transport failure.
#include <chrono>

#include "backend/backend_address.h"
#include "backend/kestrel.h"
#include "backend/kestrel_connection.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace Loom::Kestrel {

std::vector<std::string> Kestrel::HttpAddresses() const {
  std::vector<std::string> out{httpURL};
  // The run's backend setting names one server; the scene's other nodes belong to the scene's.
  if (!BackendAddress::Overridden().empty()) return out;
  for (auto& a : KestrelConnection::SplitAddresses(fallbackHttpURLs))
    if (a != httpURL) out.push_back(std::move(a));
  return out;
}

std::string Kestrel::CurrentHttpURL() const {
  auto all = HttpAddresses();
  return all[httpAddress_ % all.size()];
}

std::string Kestrel::ProcessURL(const std::string& url) const {
  if (url.rfind("http", 0) == 0) return url;
  const std::string base = CurrentHttpURL();
  if (!url.empty() && url[0] == '/') return base + url;
  return base + "/" + url;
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
  const std::string base = CurrentHttpURL();
  // Under the current address ("http://h:1" is no prefix of "http://h:18080/...").
  const bool onBase = req.url.compare(0, base.size(), base) == 0 &&
                      (req.url.size() == base.size() || req.url[base.size()] == '/' || req.url[base.size()] == '?');
  HttpHandle handle = http_.Send(std::move(req));
  *sent = handle;
  // A frame-by-frame loop rather than Until{lambda}: g++ 12 destroys a co_await temporary
  // holding captures twice.
  while (!handle->Done()) co_await engine::NextFrame{};
  const engine::net::HttpResponse& response = handle->Response();
  if (response.transportFailed) {
    // No answer at all: that node is away. Try again from the start (new cookie header, new
    // routine) on the next address until one answers or this object is hidden or destroyed.
    // Only a failure on the current address moves it, so requests failing together move it
    // once; a wait comes only after a whole round of addresses failed.
    const std::size_t count = HttpAddresses().size();
    bool moved = false;
    if (onBase) {
      if (CurrentHttpURL() == base) {
        ++httpFailuresInRow_;
        httpAddress_ = (httpAddress_ + 1) % count;
      }
      moved = CurrentHttpURL() != base;
    }
    const bool wait = !moved || httpFailuresInRow_ % static_cast<int>(count) == 0;
    engine::Log::Info("Kestrel REQUEST : " + response.url + " : " + response.error.value_or("no answer") +
                      (wait ? std::string("; sending again") : "; sending to " + CurrentHttpURL()));
    if (wait) co_await engine::WaitSeconds{kRetrySeconds};
    else co_await engine::NextFrame{};
    if (recall) recall();
    co_return;
  }
  if (onBase) httpFailuresInRow_ = 0;
  if (callback) callback(KestrelRequest(std::make_shared<engine::net::HttpResponse>(response)));
}

}  // namespace Loom::Kestrel
