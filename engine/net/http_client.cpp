/*
 * Turns each request into a curl easy handle owned by a Transfer, which the map in Multi keeps
 * alive while curl holds raw pointers into it. Send configures and registers the transfer; the Get
 * and Post helpers fill in a request and forward to it. Poll drives curl, whose body and header
 * callbacks fill the response that the caller's handle exposes, then takes finished transfers out
 * of the map and runs their callbacks. Cancel drops a transfer without calling back.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/log/log.h"

namespace engine::net {
namespace {

// Each client constructor comes through here, but curl's process-wide setup runs only for the
// first; a second thread arriving meanwhile waits until it is finished.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The result is a view into the caller's characters, so it must be copied to outlive them. The
// casts matter because isspace is undefined for negative char values.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

// The whole value must be a decimal number: "120" gives 120, while "120x", an empty value or one
// too large for 64 bits gives nullopt, just like a missing header.
std::optional<std::uint64_t> HttpRequestHandle::BytesExpected() const {
  auto value = response_.Header("Content-Length");
  if (!value) return std::nullopt;
  std::uint64_t n = 0;
  auto r = std::from_chars(value->data(), value->data() + value->size(), n);
  if (r.ec != std::errc() || r.ptr != value->data() + value->size()) return std::nullopt;
  return n;
}

struct HttpClient::Transfer {
  // The easy handle goes first because it still refers to the form and the header list.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (mime) curl_mime_free(mime);
    if (headerList) curl_slist_free_all(headerList);
  }

  // Curl delivers the body in pieces, so each is appended. Returning any count other than the one
  // received would make curl abort the transfer.
  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    static_cast<Transfer*>(self)->handle->response_.body.append(data, size * count);
    return size * count;
  }

  // Curl passes one header line per call, line ending included, which Trim removes. The blank line
  // that ends the headers has no colon and is ignored.
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    std::string_view line = Trim(std::string_view(data, size * count));
    HttpResponse& response = transfer->handle->response_;
    if (line.substr(0, 5) == "HTTP/") {
      // A new status line starts a new response (after "100 Continue"): keep only the last.
      transfer->statusLine = std::string(line);
      response.headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      response.headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
    }
    return size * count;
  }

  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  curl_slist* headerList = nullptr;
  HttpRequest request;  // owns the body and form bytes curl points into
  // Shared with the caller, who may drop its copy without ending the request.
  std::shared_ptr<HttpRequestHandle> handle;
  Callback callback;
  std::string statusLine;
  // Curl writes failure details here during the transfer, so the buffer must live as long as the
  // easy handle.
  char errorText[CURL_ERROR_SIZE] = {};
};

struct HttpClient::Multi {
  Multi() : multi(curl_multi_init()) {}
  // Easy handles are detached from the multi handle before clear() destroys them, and the multi
  // handle itself goes last.
  ~Multi() {
    for (auto& [easy, transfer] : transfers) curl_multi_remove_handle(multi, easy);
    transfers.clear();
    curl_multi_cleanup(multi);
  }
  CURLM* multi;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
};

HttpClient::HttpClient() : HttpClient(Settings{}) {}

// Multi is created in the body, not the initializer list, so that curl's global setup comes first.
HttpClient::HttpClient(Settings settings) : settings_(std::move(settings)) {
  GlobalInit();
  multi_ = std::make_unique<Multi>();
}

HttpClient::~HttpClient() = default;

// Only prepares and queues the request; the network work and the callback happen in later Poll
// calls.
std::shared_ptr<const HttpRequestHandle> HttpClient::Send(HttpRequest request, Callback callback) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  transfer->handle = std::make_shared<HttpRequestHandle>();
  transfer->handle->response_.url = transfer->request.url;
  transfer->callback = std::move(callback);
  // Refers to the request inside the heap-allocated Transfer, not to the moved-from parameter, so
  // pointers taken from it below last as long as the transfer.
  const HttpRequest& req = transfer->request;

  CURL* easy = transfer->easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
  // A time-out in the request wins over the client's default. It is read here, so
  // SetDefaultTimeout affects later requests only.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeout.value_or(settings_.timeout).count()));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  // This option checks the certificate chain and the next one checks that the certificate names
  // the host; both follow the same setting.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, settings_.verifyTls ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, settings_.verifyTls ? 2L : 0L);
  if (!settings_.tlsCaFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.tlsCaFile.c_str());

  for (const auto& [name, value] : req.headers) {
    // Curl copies the string, so a temporary is enough.
    transfer->headerList = curl_slist_append(transfer->headerList, (name + ": " + value).c_str());
  }
  if (req.method == HttpRequest::Method::Post) {
    // A Content-Length, never chunked, and no "Expect: 100-continue" round trip before the body.
    transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
    // A header name with nothing after the colon tells curl to leave that header out, as with
    // "Expect:" above.
    transfer->headerList = curl_slist_append(transfer->headerList, "Transfer-Encoding:");
    // A form takes precedence: body and contentType are then ignored, and curl writes the
    // multipart Content-Type with its boundary.
    if (req.form) {
      transfer->mime = curl_mime_init(easy);
      for (const auto& part : req.form->Parts()) {
        curl_mimepart* mimePart = curl_mime_addpart(transfer->mime);
        curl_mime_name(mimePart, part.name.c_str());
        // The explicit size lets file data contain zero bytes.
        curl_mime_data(mimePart, part.data.data(), part.data.size());
        if (!part.fileName.empty()) {
          curl_mime_filename(mimePart, part.fileName.c_str());
          curl_mime_type(mimePart, part.contentType.c_str());
        }
      }
      curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer->mime);
    } else {
      if (!req.contentType.empty()) {
        transfer->headerList = curl_slist_append(transfer->headerList, ("Content-Type: " + req.contentType).c_str());
      }
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // With the size given, curl does not look for a terminating zero. It does not copy the body
      // either, but reads it from the Transfer's request.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req.body.data());
    }
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  if (transfer->headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

  std::shared_ptr<const HttpRequestHandle> handle = transfer->handle;
  CURLMcode added = curl_multi_add_handle(multi_->multi, easy);
  if (added != CURLM_OK) {
    Log::Warning(std::string("HTTP: cannot start request to ") + req.url + ": " + curl_multi_strerror(added));
    return handle;
  }
  // Moving the unique_ptr leaves the Transfer at its address, so the pointers already given to
  // curl stay valid.
  multi_->transfers.emplace(easy, std::move(transfer));
  return handle;
}

std::shared_ptr<const HttpRequestHandle> HttpClient::Get(std::string url, HttpHeaders headers, Callback callback) {
  HttpRequest request;
  request.url = std::move(url);
  request.headers = std::move(headers);
  return Send(std::move(request), std::move(callback));
}

std::shared_ptr<const HttpRequestHandle> HttpClient::PostForm(std::string url, HttpForm form, HttpHeaders headers,
                                                              Callback callback) {
  HttpRequest request;
  request.method = HttpRequest::Method::Post;
  request.url = std::move(url);
  request.headers = std::move(headers);
  request.form = std::move(form);
  return Send(std::move(request), std::move(callback));
}

std::shared_ptr<const HttpRequestHandle> HttpClient::PostJson(std::string url, std::string json, HttpHeaders headers,
                                                              Callback callback) {
  HttpRequest request;
  request.method = HttpRequest::Method::Post;
  request.url = std::move(url);
  request.headers = std::move(headers);
  request.body = std::move(json);
  request.contentType = "application/json";
  return Send(std::move(request), std::move(callback));
}

// The map is keyed by curl handle, hence the linear search. A request that has already finished is
// no longer in the map, so nothing happens. Detaching must precede erase(), which destroys the
// easy handle.
void HttpClient::Cancel(const std::shared_ptr<const HttpRequestHandle>& handle) {
  auto& transfers = multi_->transfers;
  for (auto it = transfers.begin(); it != transfers.end(); ++it) {
    if (it->second->handle == handle) {
      curl_multi_remove_handle(multi_->multi, it->first);
      transfers.erase(it);
      return;
    }
  }
}

void HttpClient::Wait(std::chrono::milliseconds max) {
  if (multi_->transfers.empty()) return;
  curl_multi_poll(multi_->multi, nullptr, 0, static_cast<int>(max.count()), nullptr);
}

// Works in two passes: the first collects every finished transfer and fills in its result, the
// second runs the callbacks.
void HttpClient::Poll() {
  if (multi_->transfers.empty()) return;
  int running = 0;
  curl_multi_perform(multi_->multi, &running);
  std::vector<std::unique_ptr<Transfer>> finished;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_->multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto it = multi_->transfers.find(message->easy_handle);
    if (it == multi_->transfers.end()) continue;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    multi_->transfers.erase(it);
    curl_multi_remove_handle(multi_->multi, transfer->easy);

    HttpResponse& response = transfer->handle->response_;
    if (message->data.result != CURLE_OK) {
      response.transportFailed = true;
      std::string reason = curl_easy_strerror(message->data.result);
      if (transfer->errorText[0]) reason += std::string(": ") + transfer->errorText;
      response.error = std::move(reason);
    } else {
      curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &response.status);
      // An error status still counts as a completed transfer: 404 sets error to the status line,
      // or to "HTTP 404" if none was seen, and leaves transportFailed alone.
      if (response.status >= 400) {
        response.error = transfer->statusLine.empty() ? "HTTP " + std::to_string(response.status)
                                                      : transfer->statusLine;
      }
    }
    transfer->handle->done_ = true;
    // Keeps the Transfer, and with it the response passed by reference, alive until its callback
    // has returned.
    finished.push_back(std::move(transfer));
  }
  // Callbacks run after the multi handle is consistent again, so they may send new requests.
  for (auto& transfer : finished) {
    if (!transfer->callback) continue;
    // A callback that throws a standard exception is logged, and the remaining callbacks still
    // run.
    try {
      transfer->callback(transfer->handle->response_);
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
}

// Finished transfers leave the map before callbacks run, so a callback does not count its own
// request.
std::size_t HttpClient::InFlight() const { return multi_->transfers.size(); }

}  // namespace engine::net
