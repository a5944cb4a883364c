// The Socket.IO and HTTP clients against the reference server (server/src/index.js in test
// mode), started once per suite on a free port. Includes the restart fault test.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "engine/net/http_client.h"
#include "engine/net/socketio_manager.h"
#include "engine/net/testing/blocking_calls.h"
#include "engine/net/testing/log_capture.h"
#include "engine/net/testing/server_process.h"

namespace engine::net {
namespace {

using namespace std::chrono_literals;
using testing::Call;
using testing::Finish;
using testing::LogCapture;
using testing::ServerProcess;
using testing::WaitUntil;

// One server process is shared by the whole suite, held in static members because the suite hooks
// are static. SetUp decides for each test whether to skip, fail or go on. Tests build their own
// clients from Options() and Http(), which read the server's port at the time of the call.
class ReferenceServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without the server script `server_` stays null and SetUp skips each test instead of failing
    // it.
    if (!ServerProcess::Available()) return;
    server_ = new ServerProcess();
    if (!server_->Start()) {
      // The reason is copied out before the object is deleted, because SetUp reports it for every
      // test that follows.
      startError_ = server_->Error();
      delete server_;
      server_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    // Also runs after a skipped or failed start; deleting a null pointer does nothing.
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!ServerProcess::Available()) GTEST_SKIP() << ServerProcess::ScriptPath() << " is not there yet";
    // Past the skip above, a null `server_` means that Start() failed.
    ASSERT_TRUE(server_) << "the server did not start: " << startError_;
    // A test that kills the server and then stops at a failed assertion leaves it down. Restarting
    // here keeps that failure from spreading to the next test.
    if (!server_->Running()) {
      ASSERT_TRUE(server_->Restart()) << server_->Error();
    }
  }

  static SocketIoOptions Options(int revision = 3) {
    SocketIoOptions options;
    options.url = "ws://127.0.0.1:" + std::to_string(server_->Port());
    options.protocolRevision = revision;
    // Short delays keep the tests that reconnect quick.
    options.reconnectDelay = {20ms, 200ms, 2.0, 0.0};
    options.ackExpiry = 5000ms;
    return options;
  }
  static std::string Http(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(server_->Port()) + path;
  }

  static ServerProcess* server_;
  static std::string startError_;
};
ServerProcess* ReferenceServer::server_ = nullptr;
std::string ReferenceServer::startError_;

TEST_F(ReferenceServer, ReadsTheGameCatalogueInBothRevisions) {
  for (int revision : {3, 4}) {
    SCOPED_TRACE(revision);
    // A new manager for each revision, since the revision is part of the options a manager is
    // built with.
    SocketIoManager manager(Options(revision));
    manager.Open();
    auto ack = Call(manager.Socket(), "GET", Json::array({"/games/dress-game/"}));
    ASSERT_TRUE(ack);
    // The size is asserted first because the lines below index both elements: an empty object in
    // the first place, the result in the second.
    ASSERT_EQ(ack->size(), 2u) << ack->dump();
    EXPECT_EQ((*ack)[0], Json::object());
    EXPECT_EQ((*ack)[1]["value"]["name"], "Dress Up");
  }
}

TEST_F(ReferenceServer, EveryAcknowledgementShapeArrivesUnchanged) {
  // Each row is the last path segment to ask for and the exact text expected back. The objects
  // have at most one key each, so key order plays no part in the comparison.
  const std::pair<const char*, const char*> shapes[] = {
      {"ok", R"([{},{"value":"ok"}])"},
      {"e1-absent", R"([{}])"},
      {"e1-string", R"([{},"text"])"},
      {"e1-number", R"([{},42])"},
      {"e1-null", R"([{},null])"},
      {"e1-true", R"([{},true])"},
      {"e1-false", R"([{},false])"},
      {"e0-error-text", R"([{"error":"test error"}])"},
      {"e0-error-null", R"([{"error":null}])"},
      {"e0-error-number", R"([{"error":7}])"},
      {"e0-error-with-result", R"([{"error":"test error"},{"value":"ignored"}])"},
      {"e0-string", R"(["not an error",{"value":"ok"}])"},
      {"e0-number", R"([5,{"value":"ok"}])"},
      {"e0-null", R"([null,{"value":"ok"}])"},
      {"e0-null-true", R"([null,true])"},
      {"e0-object", R"([{"code":1},{"value":"ok"}])"},
      {"empty", R"([])"},
      {"logout-delete-true", R"([{},{"delete":true}])"},
      {"logout-delete-text", R"([{},{"delete":"yes"}])"},
  };
  SocketIoManager manager(Options());
  manager.Open();
  for (const auto& [shape, expected] : shapes) {
    auto ack = Call(manager.Socket(), "GET", Json::array({std::string("/__test/ack/") + shape + "/"}));
    ASSERT_TRUE(ack) << shape;
    EXPECT_EQ(ack->dump(), expected) << shape;
  }
}

TEST_F(ReferenceServer, AnAckTheServerNeverSendsExpires) {
  auto options = Options();
  // Well under the 1 s that Call waits below, so the expiry and its warning fall inside that wait.
  options.ackExpiry = 200ms;
  SocketIoManager manager(options);
  LogCapture log;
  manager.Open();
  EXPECT_FALSE(Call(manager.Socket(), "GET", Json::array({"/__test/ack/none/"}), 1s));
  EXPECT_EQ(log.Count(LogType::Warning, "no acknowledgement for \"GET\""), 1);
  EXPECT_TRUE(Call(manager.Socket(), "GET", Json::array({"/games/"})));  // still usable
}

TEST_F(ReferenceServer, ServerEventsOfEveryShapeReachTheHandlers) {
  SocketIoManager manager(Options());
  std::mutex mutex;
  std::vector<std::string> events, errors;
  manager.Socket().On("EVENT", [&](const Json& args) {
    std::lock_guard lock(mutex);
    events.push_back(args.dump());
  });
  manager.Socket().On("error", [&](const Json& args) {
    std::lock_guard lock(mutex);
    errors.push_back(args.dump());
  });
  manager.Open();
  const std::pair<const char*, const char*> shapes[] = {
      {"event-empty", "[{}]"},
      {"event-none", "[]"},
      {"event-text", R"(["text"])"},
      {"event-no-args", R"([{"event":"CHANGE","path":"/games/"}])"},
      {"event-short-args", R"([{"event":"CHILD_ADD","path":"/games/","args":["/games/"]}])"},
  };
  // Waiting for each acknowledgement before asking for the next event keeps the events in table
  // order, which the comparison by index below relies on.
  for (const auto& [shape, expected] : shapes) {
    ASSERT_TRUE(Call(manager.Socket(), "TEST_EMIT", Json::array({shape})));
  }
  // Goes to the "error" handler, so it does not add to the count of `events`.
  ASSERT_TRUE(Call(manager.Socket(), "TEST_EMIT", Json::array({"error"})));
  std::lock_guard lock(mutex);  // an event is sent before its acknowledgement
  // Asserted before the loop, which uses the number of events to index `shapes`.
  ASSERT_EQ(events.size(), std::size(shapes));
  for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i], shapes[i].second);
  EXPECT_EQ(errors, std::vector<std::string>{R"([{"message":"test error"}])"});
}

TEST_F(ReferenceServer, ListenerRegistrationIsAcknowledgedWithTrue) {
  SocketIoManager manager(Options());
  manager.Open();
  auto ack = Call(manager.Socket(), "ADD_LISTENER", Json::array({"/games/", "CHANGE"}));
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->dump(), "[{},true]");
}

TEST_F(ReferenceServer, AServerSideDisconnectIsFollowedByAReconnect) {
  SocketIoManager manager(Options());
  std::mutex mutex;
  std::vector<bool> connects, disconnects;
  manager.Socket().OnConnect([&](bool first) {
    std::lock_guard lock(mutex);
    connects.push_back(first);
  });
  // The flag is false here because a connection had been made before this loss; it is true when
  // the very first attempt fails.
  manager.Socket().OnDisconnect([&](bool first, const std::string&) {
    std::lock_guard lock(mutex);
    disconnects.push_back(first);
  });
  manager.Open();
  // An emit still in flight when the connection goes would fail, so this holds only if the
  // acknowledgement arrives ahead of the disconnect.
  ASSERT_TRUE(Call(manager.Socket(), "TEST_DISCONNECT", Json::array()));
  // The loss is reported before the client connects again, so the second connect means both lists
  // are complete.
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(mutex);
    return connects.size() == 2;
  }));
  std::lock_guard lock(mutex);
  EXPECT_EQ(connects, (std::vector<bool>{true, false}));
  EXPECT_EQ(disconnects, (std::vector<bool>{false}));
}

// Fault test: the server is killed and restarted 20 times under a live client, which must
// notice each loss, reconnect and keep answering.
TEST_F(ReferenceServer, SurvivesTwentyServerRestarts) {
  constexpr int kRestarts = 20;
  SocketIoManager manager(Options());
  std::atomic<int> connects{0}, disconnects{0};
  manager.Socket().OnConnect([&](bool) { ++connects; });
  manager.Socket().OnDisconnect([&](bool, const std::string&) { ++disconnects; });
  manager.Open();
  // One round more than there are restarts: round 0 checks the first connection, and round 20
  // checks the one after the twentieth restart, then leaves before another kill.
  for (int round = 0; round <= kRestarts; ++round) {
    SCOPED_TRACE(round);
    // Equality, not "at least": a surplus connect would push the counter past round + 1 and make
    // this wait time out.
    ASSERT_TRUE(WaitUntil([&] { return connects == round + 1; }, 20s));
    auto ack = Call(manager.Socket(), "GET", Json::array({"/games/dress-game/"}));
    ASSERT_TRUE(ack);
    EXPECT_EQ((*ack)[1]["value"]["name"], "Dress Up");
    if (round == kRestarts) break;
    server_->Kill();
    // The client must have noticed the loss before the next emit; otherwise that emit could go out
    // on the dying connection and fail instead of being queued.
    ASSERT_TRUE(WaitUntil([&] { return disconnects == round + 1; }, 20s));
    // Emitted while the server is down: delivered after the reconnect.
    manager.Socket().Emit("GET", Json::array({"/games/"}), [](Json) {});
    // The client's address was fixed when the manager was built, so the server has to come back on
    // the same port.
    ASSERT_TRUE(server_->Restart()) << server_->Error();
  }
  EXPECT_EQ(connects.load(), kRestarts + 1);
}

// Several nodes: when the node a client is on dies, the client's next attempts go to the next
// address of its list, and it goes on working there.
TEST_F(ReferenceServer, ClientsOfANodeThatDiesMoveToTheNextAddress) {
  // A second process of this test's own is the one killed, so the shared server stays up for the
  // other tests.
  ServerProcess other;
  ASSERT_TRUE(other.Start()) << other.Error();
  SocketIoOptions options = Options();
  options.url = "ws://127.0.0.1:" + std::to_string(other.Port());
  // The shared server is the second address and takes over once `other` is gone.
  options.fallbackUrls = {"ws://127.0.0.1:" + std::to_string(server_->Port())};
  SocketIoManager manager(options);
  std::atomic<int> connects{0}, disconnects{0};
  manager.Socket().OnConnect([&](bool) { ++connects; });
  manager.Socket().OnDisconnect([&](bool, const std::string&) { ++disconnects; });
  manager.Open();
  ASSERT_TRUE(WaitUntil([&] { return connects == 1; }, 20s));
  ASSERT_TRUE(Call(manager.Socket(), "GET", Json::array({"/games/dress-game/"})));
  other.Kill();
  // The first address now refuses; only the second can answer.
  ASSERT_TRUE(WaitUntil([&] { return connects == 2; }, 20s));
  auto ack = Call(manager.Socket(), "GET", Json::array({"/games/dress-game/"}));
  ASSERT_TRUE(ack);
  EXPECT_EQ((*ack)[1]["value"]["name"], "Dress Up");
  // Refused attempts at the dead first address do not count as further disconnects; one loss is
  // reported once.
  EXPECT_EQ(disconnects.load(), 1);
}

// A plain TEST without the fixture: it needs no server, so it also runs where the server script is
// absent.
TEST(SocketIoAddresses, AnAddressThatDoesNotParseIsSkipped) {
  LogCapture log;
  SocketIoOptions options;
  options.url = "ftp://nowhere";
  options.fallbackUrls = {"ws://127.0.0.1:1"};
  // With reconnecting off, the second address can be reached only by passing over the first within
  // the same attempt, not by a later retry.
  options.reconnect = false;
  SocketIoManager manager(options);
  manager.Open();
  ASSERT_TRUE(log.WaitFor(LogType::Warning, "could not connect to ws://127.0.0.1:1", 20s));
  EXPECT_EQ(log.Count(LogType::Warning, "cannot use address \"ftp://nowhere\""), 1);
}

// --- HTTP against the server's test routes ---

TEST_F(ReferenceServer, HttpRequestFormsAsTheServerSeesThem) {
  HttpClient client;
  const HttpHeaders cookie = {{"Cookie", "auth_key=KEY; "}};
  HttpForm form;
  form.AddField("name", "value");
  // The length is given because the data starts with a zero byte; built from the bare literal, the
  // string would be empty. The size of 4 checked below shows that zero and non-ASCII bytes survive
  // the upload.
  form.AddFile("file", "save.bin", std::string("\0\x01\x02\xFF", 4));

  HttpResponse get = Finish(client, client.Get(Http("/test/echo?x=1"), cookie));
  HttpResponse json = Finish(client, client.PostJson(Http("/test/echo"), R"({"b":2,"a":"caf\u00e9"})", cookie));
  HttpResponse multipart = Finish(client, client.PostForm(Http("/test/echo"), form, cookie));
  for (const HttpResponse* response : {&get, &json, &multipart}) {
    ASSERT_TRUE(response->Ok()) << response->error.value_or("");
    // Asked for in capitals so that the case-insensitive lookup is exercised too.
    EXPECT_NE(response->Header("CONTENT-TYPE").value_or("").find("json"), std::string::npos);
  }
  Json seenGet = Json::parse(get.body), seenJson = Json::parse(json.body), seenForm = Json::parse(multipart.body);
  EXPECT_EQ(seenGet["method"], "GET");
  EXPECT_EQ(seenGet["query"]["x"], "1");
  // Only the start is compared, since trailing white space is not part of an HTTP header value and
  // may be gone on arrival.
  EXPECT_TRUE(seenGet["cookie"].get<std::string>().starts_with("auth_key=KEY;"));
  EXPECT_EQ(seenJson["json"], Json::parse(R"({"b":2,"a":"café"})"));
  EXPECT_EQ(seenForm["fields"]["name"], "value");
  ASSERT_EQ(seenForm["files"].size(), 1u);
  EXPECT_EQ(seenForm["files"][0]["field"], "file");
  EXPECT_EQ(seenForm["files"][0]["filename"], "save.bin");
  EXPECT_EQ(seenForm["files"][0]["size"], 4);
}

TEST_F(ReferenceServer, HttpErrorsNameTheStatusOrTheTransportFailure) {
  HttpClient client;
  HttpResponse missing = Finish(client, client.Get(Http("/test/status/404")));
  // A 404 is still an answer: `error` is set, but the transport did not fail and `status` holds
  // the code.
  EXPECT_FALSE(missing.transportFailed);
  EXPECT_NE(missing.error.value_or("").find("404"), std::string::npos);
  EXPECT_EQ(missing.status, 404);

  HttpRequest hang;
  hang.url = Http("/test/hang");
  // Overrides the client's default for this request alone, so the hanging route costs 300 ms and
  // not 300 s.
  hang.timeout = 300ms;
  HttpResponse timedOut = Finish(client, client.Send(hang));
  EXPECT_TRUE(timedOut.transportFailed);
  EXPECT_TRUE(timedOut.error);

  HttpResponse image = Finish(client, client.Get(Http("/test/image.png")));
  // Compares the optional itself, so a missing header fails here as well.
  EXPECT_EQ(image.Header("content-type"), "image/png");
  // The PNG signature has a byte above 127, a CR LF pair and a control character, so it would show
  // any text conversion of the body.
  EXPECT_EQ(image.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
}  // namespace engine::net
