// The HTTP client against a scripted local peer (plain and TLS): request forms, headers,
// bodies, statuses, transport failures and time-outs.
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "engine/net/testing/blocking_calls.h"
#include "engine/net/testing/raw_peer.h"
#include "engine/net/testing/test_certificate.h"

namespace engine::net {
namespace {

using namespace std::chrono_literals;
using testing::Finish;
using testing::PeerHttpRequest;
using testing::PeerHttpResponse;
using testing::RawPeer;

// A peer that records each request and answers with `answer`.
struct RecordingPeer {
  explicit RecordingPeer(PeerHttpResponse reply, bool tls = false) : answer(std::move(reply)) {
    RawPeer::Options options;
    options.kind = RawPeer::Options::Kind::Http;
    options.tls = tls;
    // The handler captures this, so the struct must stay at one address. The lock lets the handler
    // and Last run on different threads.
    options.onRequest = [this](const PeerHttpRequest& request) {
      std::lock_guard lock(mutex);
      requests.push_back(request);
      return answer;
    };
    peer = std::make_unique<RawPeer>(options);
  }
  // Needs the port of the running peer, so it can be called only after construction.
  std::string Url(const std::string& path, const std::string& scheme = "http", const std::string& host = "127.0.0.1") {
    return scheme + "://" + host + ":" + std::to_string(peer->Port()) + path;
  }
  // Returns a copy made under the lock. At least one request must have arrived, because back() on
  // an empty vector is undefined.
  PeerHttpRequest Last() {
    std::lock_guard lock(mutex);
    return requests.back();
  }
  PeerHttpResponse answer;
  std::mutex mutex;
  std::vector<PeerHttpRequest> requests;
  // Declared last and therefore destroyed first, while the answer, mutex and list used by its
  // handler still exist.
  std::unique_ptr<RawPeer> peer;
};

// Follows one GET both ways: what the peer received and what the caller got back, through the
// callback as well as the handle.
TEST(HttpClient, GetSendsHeadersAndReadsTheResponse) {
  RecordingPeer peer({200, {{"Content-Type", "application/json"}, {"X-Mixed-Case", "yes"}}, R"({"a":1})"});
  HttpClient client;
  int calls = 0;
  std::thread::id callbackThread;
  auto handle = client.Get(peer.Url("/store-api/client/?x=1"), {{"Cookie", "auth_key=KEY; "}},
                           [&](const HttpResponse& response) {
                             ++calls;
                             callbackThread = std::this_thread::get_id();
                             EXPECT_EQ(response.status, 200);
                           });
  HttpResponse response = Finish(client, handle);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(callbackThread, std::this_thread::get_id());  // from Poll(), on the polling thread
  EXPECT_TRUE(response.Ok());
  EXPECT_FALSE(response.error);
  EXPECT_FALSE(response.transportFailed);
  EXPECT_EQ(response.url, peer.Url("/store-api/client/?x=1"));
  EXPECT_EQ(response.Text(), R"({"a":1})");
  // Asked for in a different case from the one the peer sent, as is the next header, because
  // header names are case-insensitive.
  EXPECT_EQ(response.Header("CONTENT-TYPE"), "application/json");
  EXPECT_EQ(response.Header("x-mixed-case"), "yes");
  EXPECT_FALSE(response.Header("Set-Cookie"));
  PeerHttpRequest request = peer.Last();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/store-api/client/?x=1");
  EXPECT_EQ(request.Header("Cookie"), "auth_key=KEY;");  // the peer trims the trailing blank
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST(HttpClient, PostBodiesHaveALengthAndAreNeverChunked) {
  RecordingPeer peer({200, {}, "ok"});
  HttpClient client;
  // The accented letter takes two bytes in UTF-8, so a Content-Length that counted characters
  // would be one short.
  const std::string json = "{\"b\":\"caf\xC3\xA9\",\"a\":[1,2]}";
  // The length of 7 is given because the data holds a zero byte; without it the string would stop
  // after the first four bytes.
  const std::string fileBytes("\x89PNG\0\xFF\x01", 7);
  HttpForm form;
  form.AddField("name", "value");
  form.AddFile("file", "photo.png", fileBytes, "image/png");

  // Each request is finished before Last() is read, so Last() returns that request and not the
  // other one.
  Finish(client, client.PostJson(peer.Url("/json"), json));
  PeerHttpRequest sentJson = peer.Last();
  Finish(client, client.PostForm(peer.Url("/form"), form, {{"Cookie", "auth_key=K; "}}));
  PeerHttpRequest sentForm = peer.Last();

  EXPECT_EQ(sentJson.body, json);
  EXPECT_EQ(sentJson.Header("Content-Type"), "application/json");
  // Curl picks the boundary itself, so only the text before it can be compared.
  EXPECT_TRUE(sentForm.Header("Content-Type").value_or("").starts_with("multipart/form-data; boundary="));
  EXPECT_NE(sentForm.body.find("name=\"name\"\r\n\r\nvalue\r\n"), std::string::npos);
  EXPECT_NE(sentForm.body.find("name=\"file\"; filename=\"photo.png\"\r\nContent-Type: image/png\r\n\r\n" + fileBytes),
            std::string::npos);
  // Both kinds of body take different branches in Send but must produce the same framing headers.
  for (const PeerHttpRequest* sent : {&sentJson, &sentForm}) {
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->Header("Content-Length"), std::to_string(sent->body.size()));
    EXPECT_FALSE(sent->Header("Transfer-Encoding"));
    EXPECT_FALSE(sent->Header("Expect"));
  }
}

TEST(HttpClient, ErrorStatusesCarryTheStatusLine) {
  const std::pair<int, std::string> statuses[] = {
      {404, "HTTP/1.1 404 Not Found"}, {403, "HTTP/1.1 403 Forbidden"}, {500, "HTTP/1.1 500 Internal Server Error"},
      {503, "HTTP/1.1 503 Service Unavailable"}};
  for (const auto& [status, line] : statuses) {
    // Each status gets its own peer, since a peer gives the same answer to every request.
    RecordingPeer peer({status, {{"Content-Type", "application/json"}}, R"({"error":"no"})"});
    HttpClient client;
    HttpResponse response = Finish(client, client.Get(peer.Url("/missing")));
    EXPECT_EQ(response.status, status);
    EXPECT_FALSE(response.transportFailed);
    EXPECT_EQ(response.error, line);
    EXPECT_EQ(response.Text(), R"({"error":"no"})");  // error bodies are kept
  }
  // A 201 with an empty body shows that Ok() accepts more than 200.
  RecordingPeer created({201, {}, ""});
  HttpClient client;
  EXPECT_TRUE(Finish(client, client.Get(created.Url("/"))).Ok());
}

TEST(HttpClient, TransportFailuresAreToldFromErrorStatuses) {
  struct Case {
    const char* name;
    std::string url;
    // Without a value the client's default applies; only the hanging peer needs a short one, so
    // that the test ends soon.
    std::optional<std::chrono::milliseconds> timeout;
    // A fragment expected somewhere in the error text, which joins curl's general message with its
    // detail.
    std::string reason;
  };
  // Accepts the request but never answers, so only the time-out can end it.
  RecordingPeer hanging({200, {}, "", /*hang=*/true});
  const Case cases[] = {
      {"refused", "http://127.0.0.1:" + std::to_string(testing::RefusingPort()) + "/", std::nullopt, "connect"},
      {"never answers", hanging.Url("/hang"), 300ms, "Timeout"},
      {"not an address", "http://", std::nullopt, "URL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpClient client;
    HttpRequest request;
    request.url = c.url;
    request.timeout = c.timeout;
    HttpResponse response = Finish(client, client.Send(request));
    EXPECT_TRUE(response.transportFailed);
    // Poll reads the status code only after a successful transfer, so here it keeps its initial
    // value.
    EXPECT_EQ(response.status, 0);
    ASSERT_TRUE(response.error);
    EXPECT_NE(response.error->find(c.reason), std::string::npos) << *response.error;
  }
}

TEST(HttpClient, HttpsVerifiesTheCertificateUnlessTurnedOff) {
  RecordingPeer peer({200, {}, "secure"}, /*tls=*/true);
  struct Case {
    const char* name;
    HttpClient::Settings settings;
    bool ok;
  };
  // The three settings meet the same peer: default verification must reject its certificate,
  // naming that certificate as a trusted root must accept it, and turning verification off must
  // accept it without a root.
  HttpClient::Settings trusting;
  trusting.tlsCaFile = testing::LocalhostCertificate().certFile;
  HttpClient::Settings unverified;
  unverified.verifyTls = false;
  const Case cases[] = {{"self-signed", {}, false}, {"trusted explicitly", trusting, true}, {"unverified", unverified, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpClient client(c.settings);
    // Uses the name localhost instead of the default address because verification also compares
    // the URL's host with the certificate.
    HttpResponse response = Finish(client, client.Get(peer.Url("/", "https", "localhost")));
    EXPECT_EQ(response.Ok(), c.ok) << response.error.value_or("");
    // A rejected certificate ends the connection before any HTTP response, so it is a transport
    // failure and not an error status.
    EXPECT_EQ(response.transportFailed, !c.ok);
    if (c.ok) {
      EXPECT_EQ(response.Text(), "secure");
    } else {
      EXPECT_NE(response.error.value_or("").find("certificate"), std::string::npos) << response.error.value_or("");
    }
  }
}

TEST(HttpClient, BinaryBodiesArriveIntact) {
  std::string bytes;
  // Makes 16384 bytes in which each of the 256 byte values occurs 64 times, since the cast keeps
  // the low eight bits: 256 becomes 0 again. Zero bytes and line endings are thus covered.
  for (int i = 0; i < 256 * 64; ++i) bytes.push_back(static_cast<char>(i));
  RecordingPeer peer({200, {{"Content-Type", "image/png"}}, bytes});
  HttpClient client;
  EXPECT_EQ(Finish(client, client.Get(peer.Url("/image.png"))).body, bytes);
}

TEST(HttpClient, CancelledRequestsNeverCallBack) {
  RecordingPeer peer({200, {}, "", /*hang=*/true});
  HttpClient client;
  bool called = false;
  auto handle = client.Get(peer.Url("/hang"), {}, [&](const HttpResponse&) { called = true; });
  // Polling for at least 20 milliseconds gives the transfer time to get under way, so that Cancel
  // acts on more than a freshly queued request.
  for (int i = 0; i < 20; ++i) {
    client.Poll();
    std::this_thread::sleep_for(1ms);
  }
  client.Cancel(handle);
  EXPECT_EQ(client.InFlight(), 0u);
  // A further poll would be the chance for a leftover callback to run.
  client.Poll();
  EXPECT_FALSE(handle->Done());
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine::net
