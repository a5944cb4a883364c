// The Socket.IO client against scripted peers: wire format, acknowledgements, server events,
// expiry, notifications, reconnection and every kind of broken peer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/wake_batch.h"
#include "engine/net/socketio_manager.h"
#include "engine/net/testing/blocking_calls.h"
#include "engine/net/testing/log_capture.h"
#include "engine/net/testing/raw_peer.h"
#include "engine/net/testing/test_certificate.h"

namespace engine::net {
namespace {

using namespace std::chrono_literals;
using testing::Call;
using testing::LogCapture;
using testing::RawPeer;
using testing::WaitUntil;

// Options for a peer on this machine, with short reconnect delays so that retries come quickly.
// The 5 s acknowledgement expiry is long for a local exchange; tests about expiry lower it
// themselves.
SocketIoOptions OptionsFor(unsigned short port, std::string scheme = "ws") {
  SocketIoOptions options;
  options.url = scheme + "://127.0.0.1:" + std::to_string(port);
  options.reconnectDelay = {20ms, 100ms, 2.0, 0.0};
  options.connectTimeout = 2000ms;
  options.ackExpiry = 5000ms;
  return options;
}

// What a socket reported, safe to read from the test thread.
struct Recorder {
  // Construct it before Open(), or the first connect may be missed. The handlers keep `this`; the
  // mutex member makes the type neither copyable nor movable, so that address stays valid for the
  // object's life.
  explicit Recorder(SocketIoSocket& socket) {
    socket.OnConnect([this](bool first) {
      std::lock_guard lock(mutex);
      connects.push_back(first);
    });
    socket.OnDisconnect([this](bool first, const std::string&) {
      std::lock_guard lock(mutex);
      disconnects.push_back(first);
    });
  }
  // Returns a copy made under the lock, so the test can compare it while the handlers go on
  // appending.
  std::vector<bool> Connects() {
    std::lock_guard lock(mutex);
    return connects;
  }
  std::vector<bool> Disconnects() {
    std::lock_guard lock(mutex);
    return disconnects;
  }
  std::mutex mutex;
  std::vector<bool> connects, disconnects;
};

// "42<id>[\"name\",...]" -> (name, id); the peers answer by event name.
std::pair<std::string, std::string> NameAndId(const std::string& frame) {
  // "42" is an Engine.IO message (4) carrying a Socket.IO event (2). Other frames, pings among
  // them, give an empty name, which matches no branch of the scripted peer.
  if (frame.rfind("42", 0) != 0) return {};
  std::size_t bracket = frame.find('[');
  // The `false` turns parse exceptions off: bad text gives a discarded value, which the is_array()
  // test below rejects.
  Json args = Json::parse(frame.substr(bracket), nullptr, false);
  if (!args.is_array() || args.empty() || !args[0].is_string()) return {};
  // The id is whatever stands between "42" and the bracket. For 4217["echo",1] the bracket is at
  // 4, so two characters are taken and the id is "17"; an emit without a callback gives an empty
  // id.
  return {args[0].get<std::string>(), frame.substr(2, bracket - 2)};
}

// A peer that acknowledges event "ack:<text>" with the raw text "43<id><text>", and answers
// "push:<text>" by sending <text> as a frame of its own.
RawPeer::Options ScriptedPeer() {
  RawPeer::Options options;
  options.onFrame = [](const std::string& frame) -> std::vector<std::string> {
    auto [name, id] = NameAndId(frame);
    // The text after "ack:" is sent unparsed, so a test can also ask for a malformed
    // acknowledgement. With id 5, "ack:[1]" is answered by 435[1].
    if (name.rfind("ack:", 0) == 0) return {"43" + id + name.substr(4)};
    // The pushed frame goes first and the acknowledgement second, so once Call returns the client
    // has already dealt with the push. Tests rely on this order instead of sleeping.
    if (name.rfind("push:", 0) == 0) return {name.substr(5), "43" + id + "[]"};
    // A marker value that makes the peer drop the connection, not a frame to send.
    if (name == "drop") return {std::string(RawPeer::kDrop)};
    // Sends back the whole array, event name included, so the acknowledgement of "echo" starts
    // with "echo".
    if (name == "echo") return {"43" + id + frame.substr(frame.find('['))};
    // Any other event, such as "silent", is left unanswered, which is how tests keep an
    // acknowledgement pending.
    return {};
  };
  return options;
}

TEST(SocketIoClient, AcknowledgementsArriveExactlyAsSent) {
  RawPeer peer(ScriptedPeer());
  SocketIoManager manager(OptionsFor(peer.Port()));
  manager.Open();
  // The transport hands over the array untouched; deciding what a shape means is the caller's job.
  const char* shapes[] = {
      R"([{},{"value":{"b":1,"a":2}}])", R"([])", R"([null])", R"([{"error":"denied"}])", R"([{"error":null}])",
      R"([{},"text"])", R"([{},42])", R"([{},null])", R"([null,true])", R"(["e0",{"x":[1,2,{"y":null}]}])",
      R"([{},{},{},{}])", "[\"caf\xC3\xA9\"]",
  };
  for (const char* shape : shapes) {
    auto ack = Call(manager.Socket(), std::string("ack:") + shape);
    ASSERT_TRUE(ack) << shape;
    // Compared as text, not as parsed values, so a change of key order shows too: {"b":1,"a":2}
    // has to keep b before a.
    EXPECT_EQ(ack->dump(), shape);
  }
  // Each answered emit must have given up its entry, or the table of pending callbacks would grow
  // with use.
  EXPECT_EQ(manager.Socket().PendingAcks(), 0u);
}

TEST(SocketIoClient, EventArgumentsGoOutInOrderAndComeBack) {
  RawPeer peer(ScriptedPeer());
  SocketIoManager manager(OptionsFor(peer.Port()));
  manager.Open();
  Json args = Json::parse(R"(["/path/", "key", null, {"z":1,"a":[true,false]}, 1.5, -3])");
  auto ack = Call(manager.Socket(), "echo", args);
  ASSERT_TRUE(ack);
  Json sent = args;
  // The peer's echo includes the event name, so it is put in front of the arguments before
  // comparing.
  sent.insert(sent.begin(), "echo");
  EXPECT_EQ(ack->dump(), sent.dump());
  // No-argument emits carry no arguments; emits without a callback carry no id.
  manager.Socket().Emit("LOGOUT");
  // Polls the peer's record because an emit without a callback has no acknowledgement to wait for.
  ASSERT_TRUE(WaitUntil([&] { return peer.CountReceived(R"(42["LOGOUT"])") == 1; }));
}

TEST(SocketIoClient, ServerEventsReachTheirHandlers) {
  RawPeer peer(ScriptedPeer());
  SocketIoManager manager(OptionsFor(peer.Port()));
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
  // A second On() for the same name adds a handler and does not replace the first.
  manager.Socket().On("EVENT", [&](const Json&) { throw std::runtime_error("handler failure"); });
  LogCapture log;
  manager.Open();
  // Each pair is a frame as the peer sends it and the arguments the handler should see: the same
  // array without its leading event name, so a bare event gives [].
  const std::pair<std::string, std::string> pushes[] = {
      {R"(42["EVENT",{"event":"CHANGE","path":"/games/","args":["/games/","x",{"value":1}]}])",
       R"([{"event":"CHANGE","path":"/games/","args":["/games/","x",{"value":1}]}])"},
      {R"(42["EVENT"])", "[]"},
      {R"(42["EVENT","text",2])", R"(["text",2])"},
  };
  for (const auto& [frame, expected] : pushes) ASSERT_TRUE(Call(manager.Socket(), "push:" + frame));
  ASSERT_TRUE(Call(manager.Socket(), R"(push:42["error",{"message":"bad"}])"));
  // 44 is a connect error, not an event, yet it reaches the "error" handlers too, its payload
  // wrapped in an array like event arguments.
  ASSERT_TRUE(Call(manager.Socket(), R"(push:44{"message":"refused"})"));
  // An event without a handler has to be passed over; it adds nothing to either list.
  ASSERT_TRUE(Call(manager.Socket(), R"(push:42["nobody-listens",1])"));
  std::lock_guard lock(mutex);
  ASSERT_EQ(events.size(), std::size(pushes));
  for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i], pushes[i].second);
  EXPECT_EQ(errors, (std::vector<std::string>{R"([{"message":"bad"}])", R"([{"message":"refused"}])"}));
  // The throwing second handler is logged each time and never stops the first one.
  EXPECT_EQ(log.Count(LogType::Exception, "handler failure"), static_cast<int>(std::size(pushes)));
}

TEST(SocketIoClient, MalformedFramesAreWarnedAboutAndSkipped) {
  RawPeer peer(ScriptedPeer());
  SocketIoManager manager(OptionsFor(peer.Port()));
  std::atomic<int> events{0};
  manager.Socket().On("EVENT", [&](const Json&) { ++events; });
  LogCapture log;
  manager.Open();
  // Each frame is paired with a piece of the warning it should cause. In 4399[] the 43 marks an
  // acknowledgement and 99 is its id; 451- announces a binary event with one attachment.
  const std::pair<std::string, std::string> frames[] = {
      {"hello", "not an Engine.IO packet"},
      {"9", "not an Engine.IO packet"},
      {"4", "bad packet"},
      {"4x", "bad packet"},
      {"42not json", "not JSON"},
      {"42{\"event\":1}", "event without a name"},
      {"42[]", "event without a name"},
      {"42[5,\"x\"]", "event without a name"},
      {"4399[]", "unknown or expired id 99"},
      {"43[]", "without an id"},
      {"42/other,[\"EVENT\"]", "namespace /other"},
      {"451-[\"EVENT\",{\"_placeholder\":true,\"num\":0}]", "binary packets"},
      {"0{\"sid\":\"again\"}", "second open packet"},
  };
  for (const auto& [frame, warning] : frames) {
    // The peer's acknowledgement follows the bad frame on the same connection, so this succeeds
    // only if the client reads on after it.
    ASSERT_TRUE(Call(manager.Socket(), "push:" + frame)) << frame;
    // At least one, because rows share warnings: "event without a name" belongs to three of them,
    // and the count carries on from row to row.
    EXPECT_GE(log.Count(LogType::Warning, warning), 1) << frame;
  }
  // Broken acknowledgements for a known id drop that callback only.
  for (std::string body : {"not json", R"({"not":"an array"})"}) {
    // 300 ms is far below the 5 s expiry, so the empty result comes from the broken answer and not
    // from an expired callback.
    EXPECT_FALSE(Call(manager.Socket(), "ack:" + body, Json::array(), 300ms)) << body;
  }
  EXPECT_EQ(log.Count(LogType::Warning, "is not a JSON array"), 2);
  // Some of the frames do name EVENT, in another namespace or as a binary packet; none of those
  // may reach the handler.
  EXPECT_EQ(events.load(), 0);
  EXPECT_EQ(peer.Connections(), 1);  // none of that dropped the connection
  EXPECT_TRUE(Call(manager.Socket(), "ack:[1]"));
}

TEST(SocketIoClient, UnansweredAcknowledgementsExpireWithAWarning) {
  RawPeer peer(ScriptedPeer());
  auto options = OptionsFor(peer.Port());
  // Short enough to expire within the test; the same figure appears in the warning expected below.
  options.ackExpiry = 100ms;
  SocketIoManager manager(options);
  LogCapture log;
  manager.Open();
  std::atomic<bool> called{false};
  manager.Socket().Emit("silent", Json::array(), [&](Json) { called = true; });
  // The entry exists as soon as Emit returns, whether or not the packet has gone out yet.
  EXPECT_EQ(manager.Socket().PendingAcks(), 1u);
  // Ids start at 0 on a new socket, and this is the first emit with a callback.
  ASSERT_TRUE(log.WaitFor(LogType::Warning, "no acknowledgement for \"silent\" (id 0) within 100 ms"));
  EXPECT_EQ(manager.Socket().PendingAcks(), 0u);
  // The late answer finds nothing to call.
  ASSERT_TRUE(Call(manager.Socket(), "push:430[]"));
  EXPECT_TRUE(log.WaitFor(LogType::Warning, "unknown or expired id 0"));
  EXPECT_FALSE(called);
}

TEST(SocketIoClient, ReconnectsAfterADropAndDeliversWhatWasEmittedMeanwhile) {
  RawPeer peer(ScriptedPeer());
  SocketIoManager manager(OptionsFor(peer.Port()));
  Recorder recorder(manager.Socket());
  manager.Open();
  ASSERT_TRUE(WaitUntil([&] { return recorder.Connects().size() == 1; }));
  // Sent without a callback, so nothing is left pending when the connection goes.
  manager.Socket().Emit("drop");
  ASSERT_TRUE(WaitUntil([&] { return recorder.Connects().size() == 2; }));
  EXPECT_EQ(recorder.Connects(), (std::vector<bool>{true, false}));
  EXPECT_EQ(recorder.Disconnects(), (std::vector<bool>{false}));
  EXPECT_TRUE(Call(manager.Socket(), "ack:[\"after\"]"));
  // Counted by the peer: the original connection and a single renewal.
  EXPECT_EQ(peer.Connections(), 2);
}

// What an emit heard back, safe to read from the test thread.
struct Outcome {
  SocketIoSocket::AckCallback Ack() {
    return [this](Json args) {
      std::lock_guard lock(mutex);
      acks.push_back(std::move(args));
    };
  }
  SocketIoSocket::AckFailure Failure() {
    return [this](SocketIoSocket::AckFailureKind kind, const std::string&) {
      std::lock_guard lock(mutex);
      failures.push_back(kind);
    };
  }
  // Counts both kinds of outcome together: 1 means the emit was settled one way or the other, and
  // a second report would show as 2.
  std::size_t Heard() {
    std::lock_guard lock(mutex);
    return acks.size() + failures.size();
  }
  std::mutex mutex;
  std::vector<Json> acks;
  std::vector<SocketIoSocket::AckFailureKind> failures;
};

// An emit sent before a drop is told the connection went (it may have been applied); one made
// while the connection is down is not failed, it is sent and answered once connected again.
TEST(SocketIoClient, AnEmitInFlightWhenTheConnectionDropsFailsAndOneQueuedMeanwhileIsSent) {
  RawPeer peer(ScriptedPeer());
  auto options = OptionsFor(peer.Port());
  // A longer delay than in the other tests leaves a clear gap in which to emit while the
  // connection is down.
  options.reconnectDelay = {300ms, 300ms, 2.0, 0.0};
  SocketIoManager manager(options);
  Recorder recorder(manager.Socket());
  manager.Open();
  ASSERT_TRUE(WaitUntil([&] { return recorder.Connects().size() == 1; }));
  Outcome inFlight, queued;
  // The peer does not answer "silent", so this emit is still waiting when the next one drops the
  // connection.
  manager.Socket().Emit("silent", Json::array(), inFlight.Ack(), inFlight.Failure());
  manager.Socket().Emit("drop");
  // The queued emit must come after the loss was noticed; sent earlier, it would share the fate of
  // the one in flight.
  ASSERT_TRUE(WaitUntil([&] { return recorder.Disconnects().size() == 1; }));
  ASSERT_TRUE(WaitUntil([&] { return inFlight.Heard() == 1; }));
  // Read without the lock, as the emit has had its one outcome and no callback is due to write
  // here again.
  EXPECT_EQ(inFlight.failures, (std::vector{SocketIoSocket::AckFailureKind::ConnectionLost}));
  manager.Socket().Emit("ack:[\"after\"]", Json::array(), queued.Ack(), queued.Failure());
  ASSERT_TRUE(WaitUntil([&] { return queued.Heard() == 1; }));
  EXPECT_TRUE(queued.failures.empty());
  EXPECT_EQ(queued.acks, (std::vector<Json>{Json::array({"after"})}));
  EXPECT_EQ(recorder.Connects().size(), 2u);
  EXPECT_EQ(manager.Socket().PendingAcks(), 0u);
}

// With the gate on, nothing queued leaves a new connection until Release(); EmitFirst goes
// ahead of it, on every connection.
TEST(SocketIoClient, AHeldConnectionSendsTheFirstEmitBeforeAnythingQueued) {
  RawPeer peer(ScriptedPeer());
  SocketIoManager manager(OptionsFor(peer.Port()));
  Recorder recorder(manager.Socket());
  // Set before Open(), since a connection made without the gate could send the queue at once.
  manager.Socket().SetHoldOnConnect(true);
  Outcome early, key, later;
  manager.Socket().Emit("ack:[\"early\"]", Json::array(), early.Ack(), early.Failure());
  manager.Open();
  ASSERT_TRUE(WaitUntil([&] { return recorder.Connects().size() == 1; }));
  EXPECT_TRUE(manager.Socket().Held());
  manager.Socket().Emit("ack:[\"later\"]", Json::array(), later.Ack(), later.Failure());
  // That nothing is sent cannot be waited for, so this allows 100 ms, ample for a local round
  // trip, in which a leaked packet would have been answered.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(early.Heard() + later.Heard(), 0u);
  manager.Socket().EmitFirst("ack:[\"key\"]", Json::array(), key.Ack(), key.Failure());
  ASSERT_TRUE(WaitUntil([&] { return key.Heard() == 1; }));
  // The key has made its full round trip while both queued emits are still held: being answered
  // does not open the gate, Release() does.
  EXPECT_EQ(early.Heard() + later.Heard(), 0u);
  manager.Socket().Release();
  ASSERT_TRUE(WaitUntil([&] { return early.Heard() == 1 && later.Heard() == 1; }));
  EXPECT_FALSE(manager.Socket().Held());
  std::vector<std::string> order;
  // Reads the order from the peer's record of arrivals. The "42" filter leaves out pings and other
  // frames that are not events.
  for (const auto& f : peer.Received())
    if (f.rfind("42", 0) == 0) order.push_back(NameAndId(f).first);
  EXPECT_EQ(order, (std::vector<std::string>{"ack:[\"key\"]", "ack:[\"early\"]", "ack:[\"later\"]"}));
}

// An emit that never got out within the expiry fails as not sent and leaves the queue, so it
// cannot be applied later behind its caller's back.
TEST(SocketIoClient, AnEmitNeverSentExpiresAsNotSentAndIsNotSentLater) {
  RawPeer peer(ScriptedPeer());
  auto options = OptionsFor(peer.Port());
  options.ackExpiry = 100ms;
  SocketIoManager manager(options);
  // The gate keeps the emit below in the queue while connected, so it expires unsent and not
  // unanswered.
  manager.Socket().SetHoldOnConnect(true);
  Recorder recorder(manager.Socket());
  // Not connected: EmitFirst fails at once instead of waiting.
  Outcome offline;
  manager.Socket().EmitFirst("ack:[\"x\"]", Json::array(), offline.Ack(), offline.Failure());
  // Checked with no wait: when offline, EmitFirst reports the failure before it returns.
  EXPECT_EQ(offline.failures, (std::vector{SocketIoSocket::AckFailureKind::NotSent}));
  manager.Open();
  ASSERT_TRUE(WaitUntil([&] { return recorder.Connects().size() == 1; }));
  Outcome stuck;
  manager.Socket().Emit("ack:[\"stuck\"]", Json::array(), stuck.Ack(), stuck.Failure());
  ASSERT_TRUE(WaitUntil([&] { return stuck.Heard() == 1; }));
  EXPECT_EQ(stuck.failures, (std::vector{SocketIoSocket::AckFailureKind::NotSent}));
  manager.Socket().Release();
  // This packet is queued after the expired one, so by the time it is answered anything still
  // ahead of it would have reached the peer.
  EXPECT_TRUE(Call(manager.Socket(), "ack:[\"next\"]"));
  EXPECT_EQ(peer.CountReceived("420[\"ack:[\\\"stuck\\\"]\"]"), 0);
}

TEST(SocketIoClient, RefusedConnectionIsReportedOnceAndRetried) {
  const unsigned short port = testing::RefusingPort();
  SocketIoManager manager(OptionsFor(port));
  Recorder recorder(manager.Socket());
  LogCapture log;
  manager.Open();
  // Three warnings mean the first attempt and at least two retries have failed, enough to show
  // that the disconnect below is not reported once per attempt.
  ASSERT_TRUE(WaitUntil([&] { return log.Count(LogType::Warning, "could not connect to ws://127.0.0.1") >= 3; }));
  EXPECT_EQ(recorder.Disconnects(), (std::vector<bool>{true}));  // first-time flag, reported once
  EXPECT_TRUE(recorder.Connects().empty());
  // Emits made meanwhile wait in the socket instead of failing.
  manager.Socket().Emit("queued", Json::array(), [](Json) {});
  // A packet that has not been sent counts as pending as well.
  EXPECT_EQ(manager.Socket().PendingAcks(), 1u);
}

TEST(SocketIoClient, PeersThatStopAnsweringTimeOut) {
  // Pairs a way for the peer to misbehave with a piece of the warning it must cause. The peer's
  // options are held by value, and every case starts a new peer from them.
  struct Case {
    const char* name;
    RawPeer::Options peer;
    std::string warning;
  };
  RawPeer::Options silent;
  silent.kind = RawPeer::Options::Kind::Silent;
  RawPeer::Options noOpen;
  // The WebSocket upgrade completes, but no open packet follows.
  noOpen.greeting = {};
  RawPeer::Options noConnect;
  // Sends the open packet but leaves out "40", so the client is never told that it has joined the
  // namespace.
  noConnect.greeting = {RawPeer::DefaultOpen()};
  RawPeer::Options badOpen;
  badOpen.greeting = {"0not json"};
  RawPeer::Options openWithoutSid;
  openWithoutSid.greeting = {"0{\"pingInterval\":100}", "40"};
  RawPeer::Options noPong;
  // The client is told to ping every 30 ms and to allow 60 ms for the pong, the figure in the
  // expected warning.
  noPong.greeting = {RawPeer::DefaultOpen(30, 60), "40"};
  noPong.answerPings = false;
  RawPeer::Options serverClose;
  // The trailing "41" is a Socket.IO disconnect, sent as soon as the client has joined.
  serverClose.greeting = {RawPeer::DefaultOpen(), "40", "41"};
  const Case cases[] = {
      {"accepts TCP, never answers", silent, "no answer within 200 ms"},
      {"upgrades, never opens", noOpen, "no answer within 200 ms"},
      {"opens, never joins the namespace", noConnect, "no answer within 200 ms"},
      {"open packet is not JSON", badOpen, "bad open packet"},
      {"open packet has no sid", openWithoutSid, "bad open packet"},
      {"never answers pings", noPong, "no pong within 60 ms"},
      {"disconnects the socket", serverClose, "the server disconnected the socket"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawPeer peer(c.peer);
    auto options = OptionsFor(peer.Port());
    // One limit covers the way from opening the connection to joining the namespace: the first
    // three cases stall at different stages and all expect the same 200 ms warning.
    options.connectTimeout = 200ms;
    LogCapture log;
    // Held by pointer so that the test can destroy it at a chosen moment and time that.
    auto manager = std::make_unique<SocketIoManager>(options);
    manager->Open();
    EXPECT_TRUE(log.WaitFor(LogType::Warning, c.warning));
    // Each of these failures has to lead to another attempt and not leave the client stopped.
    EXPECT_TRUE(WaitUntil([&] { return peer.Connections() >= 2; })) << "retried";
    auto start = std::chrono::steady_clock::now();
    // Destroys the manager in the middle of its cycle of failing and retrying, possibly with an
    // attempt under way.
    manager.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "destruction is bounded";
  }
}

TEST(SocketIoClient, PingsAtTheServersIntervalInRevisionThree) {
  RawPeer::Options options = ScriptedPeer();
  // A 20 ms ping interval lets three pings arrive quickly, while the 1000 ms allowance for the
  // pong keeps a slow machine from dropping the connection.
  options.greeting = {RawPeer::DefaultOpen(20, 1000), "40"};
  RawPeer peer(options);
  SocketIoManager manager(OptionsFor(peer.Port()));
  manager.Open();
  // "2" is the Engine.IO ping; in revision 3 the client sends it and the server answers.
  EXPECT_TRUE(WaitUntil([&] { return peer.CountReceived("2") >= 3; }));
  EXPECT_EQ(peer.Connections(), 1);
  EXPECT_EQ(peer.CountReceived("40"), 0);  // the server joins revision-3 clients itself
}

TEST(SocketIoClient, RevisionFourJoinsTheNamespaceAndAnswersPings) {
  RawPeer::Options options = ScriptedPeer();
  // The greeting leaves out "40" because a revision 4 client has to ask for the namespace first.
  // The "2" is a ping from the server, the reverse of revision 3.
  options.greeting = {RawPeer::DefaultOpen(), "2"};
  // Keeps the scripted behaviour for all frames but "40". It is a copy because `options.onFrame`
  // is replaced on the next line.
  auto inner = options.onFrame;
  options.onFrame = [inner](const std::string& frame) -> std::vector<std::string> {
    if (frame == "40") return {"40{\"sid\":\"nsp-sid\"}"};
    return inner(frame);
  };
  RawPeer peer(options);
  auto clientOptions = OptionsFor(peer.Port());
  clientOptions.protocolRevision = 4;
  SocketIoManager manager(clientOptions);
  manager.Open();
  EXPECT_TRUE(Call(manager.Socket(), "ack:[{},{\"value\":4}]"));
  EXPECT_EQ(peer.CountReceived("40"), 1);
  EXPECT_EQ(peer.CountReceived("3"), 1);  // the answer to the server's ping
}

TEST(SocketIoClient, FramesOverTheLimitAreRefusedAndTheConnectionRenewed) {
  RawPeer peer(ScriptedPeer());
  auto options = OptionsFor(peer.Port());
  options.maxFrameBytes = 1024 * 1024;
  SocketIoManager manager(options);
  Recorder recorder(manager.Socket());
  std::atomic<std::size_t> delivered{0};
  manager.Socket().On("big", [&](const Json& args) { delivered = args[0].get<std::string>().size(); });
  LogCapture log;
  manager.Open();
  // The 64 bytes leave room for the 12 characters of 42["big",""]: the smaller frame is 1048512 +
  // 12 = 1048524 bytes, under the limit of 1048576. For the larger one the text alone, 1048577
  // bytes, exceeds it.
  const std::size_t under = options.maxFrameBytes - 64, over = options.maxFrameBytes + 1;
  ASSERT_TRUE(Call(manager.Socket(), "push:42[\"big\",\"" + std::string(under, 'x') + "\"]"));
  EXPECT_EQ(delivered.load(), under);
  // Sent without a callback: the refused frame comes ahead of the acknowledgement and ends the
  // connection, so no answer could be expected. The limit concerns received frames, since this
  // outgoing packet is itself larger.
  manager.Socket().Emit("push:42[\"big\",\"" + std::string(over, 'x') + "\"]");
  ASSERT_TRUE(log.WaitFor(LogType::Warning, "refused a frame larger than 1048576 bytes"));
  ASSERT_TRUE(WaitUntil([&] { return recorder.Connects().size() == 2; }));
  // Unchanged from the first frame, so no part of the refused one was handed to the handler.
  EXPECT_EQ(delivered.load(), under);
  EXPECT_TRUE(Call(manager.Socket(), "ack:[2]"));
}

TEST(SocketIoClient, TlsCertificatesAreVerifiedUnlessTurnedOff) {
  // `connects` is the expected result; `verify` and `trustTestCertificate` are the settings that
  // should lead to it.
  struct Case {
    const char* name;
    bool verify;
    bool trustTestCertificate;
    bool connects;
    std::string warning;
  };
  const Case cases[] = {
      {"self-signed, verification on", true, false, false, "certificate verify failed"},
      {"self-signed but trusted explicitly", true, true, true, ""},
      {"verification off", false, false, true, "verification is OFF"},
  };
  RawPeer::Options peerOptions = ScriptedPeer();
  peerOptions.tls = true;
  RawPeer peer(peerOptions);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto options = OptionsFor(peer.Port(), "wss");
    // Replaces the numeric address with a host name, because verification compares the certificate
    // with the host in the URL.
    options.url = "wss://localhost:" + std::to_string(peer.Port());
    options.verifyTls = c.verify;
    // A self-signed certificate is its own issuer, so naming its file as the CA file is enough for
    // verification to succeed.
    if (c.trustTestCertificate) options.tlsCaFile = testing::LocalhostCertificate().certFile;
    LogCapture log;
    SocketIoManager manager(options);
    manager.Open();
    if (c.connects) {
      EXPECT_TRUE(Call(manager.Socket(), "ack:[\"tls\"]"));
    } else {
      EXPECT_TRUE(log.WaitFor(LogType::Warning, "TLS handshake failed"));
      EXPECT_FALSE(manager.Socket().Connected());
    }
    // The explicitly trusted case expects no particular warning, so its empty text is not looked
    // up.
    if (!c.warning.empty()) {
      EXPECT_GE(log.Count(LogType::Warning, c.warning), 1);
    }
  }
}

TEST(SocketIoClient, ManagersSharingAThreadLiveAndDieIndependently) {
  RawPeer peer(ScriptedPeer());
  // Passed to each manager in its options, so that all four connections run on this one I/O
  // thread.
  auto thread = std::make_shared<SocketIoThread>();
  std::vector<std::unique_ptr<SocketIoManager>> managers;
  for (int i = 0; i < 4; ++i) {
    auto options = OptionsFor(peer.Port());
    options.thread = thread;
    managers.push_back(std::make_unique<SocketIoManager>(options));
    managers.back()->Open();
  }
  thread.reset();  // the managers keep it alive
  // One goes away with an acknowledgement still pending; its callback must never run.
  std::atomic<bool> lateCallback{false};
  // "silent" is not answered, so the callback is still registered when its manager is destroyed on
  // the next line.
  managers[0]->Socket().Emit("silent", Json::array(), [&](Json) { lateCallback = true; });
  managers.erase(managers.begin());
  // The remaining three must still get answers on the thread they shared with the destroyed
  // manager.
  for (auto& manager : managers) EXPECT_TRUE(Call(manager->Socket(), "ack:[\"shared\"]"));
  managers.clear();
  // Checked after every manager is gone, so teardown itself is covered as well as the time before
  // it.
  EXPECT_FALSE(lateCallback);
}

// The game's pattern: each acknowledgement is handed to another thread, which emits the next
// packet. Whether the I/O thread spins for that answer, sleeps at once, or has stopped spinning
// because answers come late, every packet must go out once, in order, and be answered.
TEST(SocketIoClient, AnswersFromAnotherThreadGoOutInOrderWhetherTheIoThreadSpinsOrSleeps) {
  // Each row sets how long the I/O thread spins for the next packet and how the answering side
  // behaves. `batchHeld` has a default so that most rows can leave it out.
  struct Case {
    const char* name;
    std::chrono::microseconds spin;
    std::chrono::microseconds answerDelay;  // how long the answering thread takes
    bool batched;  // emits inside a WakeBatch, as from the main thread's drain
    std::chrono::microseconds batchHeld{0};  // how long such a batch stays open after its emit
  } cases[] = {
      {"spinning, prompt answers", 50us, 0us, false},
      {"sleeping at once", 0us, 0us, false},
      {"spinning, answers too late to wait for", 20us, 300us, false},
      {"sleeping at once, answers in wake batches", 0us, 0us, true},
      {"spinning, answers in wake batches", 50us, 0us, true},
      {"spinning, wake batches open past the spin", 20us, 0us, true, 200us},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawPeer peer(ScriptedPeer());
    auto options = OptionsFor(peer.Port());
    options.ioThread.handoffSpin = c.spin;
    SocketIoManager manager(options);
    manager.Open();
    // One full round trip first, so the burst below meets a live connection and is not merely
    // queued until the connect.
    ASSERT_TRUE(Call(manager.Socket(), "ack:[]"));

    // A stand-in main thread: a queue the I/O thread's callbacks fill.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Json> acks;
    // Runs on the test thread, while the callback it registers runs on the I/O thread; `acks` is
    // therefore touched under the mutex.
    auto emit = [&](int i) {
      manager.Socket().Emit("echo", Json::array({i}), [&](Json ack) {
        std::lock_guard lock(mutex);
        acks.push_back(std::move(ack));
        changed.notify_one();
      });
    };
    // The predicate looks at the total so far, so acknowledgements that came before the wait began
    // are counted. The 10 s limit turns a lost packet into a failure instead of a hang.
    auto waitFor = [&](std::size_t count) {
      std::unique_lock lock(mutex);
      return changed.wait_for(lock, 10s, [&] { return acks.size() >= count; });
    };
    // A burst: many packets queued at once leave together.
    constexpr int kBurst = 40, kChain = 60;
    {
      // Filled only for batched cases. The enclosing block ends the batch before the wait below,
      // so the test does not wait with a batch still open.
      std::optional<WakeBatch> batch;
      if (c.batched) batch.emplace();
      for (int i = 0; i < kBurst; ++i) emit(i);
    }
    ASSERT_TRUE(waitFor(kBurst));
    // A chain: each answer is emitted only after the previous acknowledgement arrived.
    for (int i = kBurst; i < kBurst + kChain; ++i) {
      // In the late case each answer takes 300 us against a spin of 20 us, so the spin has run out
      // before the packet is emitted.
      if (c.answerDelay.count() > 0) std::this_thread::sleep_for(c.answerDelay);
      {
        std::optional<WakeBatch> batch;
        if (c.batched) batch.emplace();
        emit(i);
        // Keeps the batch open for 200 us after the emit against a spin of 20 us: the packet is
        // already queued, but the batch ends after the spin has.
        if (c.batchHeld.count() > 0) std::this_thread::sleep_for(c.batchHeld);
      }
      // Packet i is answered once the total reaches i + 1: the first of the chain, packet 40,
      // needs 41 acknowledgements.
      ASSERT_TRUE(waitFor(static_cast<std::size_t>(i + 1))) << "no acknowledgement for packet " << i;
    }
    std::lock_guard lock(mutex);
    ASSERT_EQ(acks.size(), static_cast<std::size_t>(kBurst + kChain));
    // Both the callbacks' order and their contents are checked: the acknowledgement at index i
    // must echo packet i.
    for (int i = 0; i < kBurst + kChain; ++i) EXPECT_EQ(acks[i].dump(), Json::array({"echo", i}).dump()) << i;
    std::vector<std::string> sent;
    for (const auto& frame : peer.Received()) {
      // Cuts off the packet type and the id, which are not under test: 425["echo",4] becomes
      // ["echo",4]. The opening "ack:[]" call does not contain "echo" and is left out.
      if (frame.find("\"echo\"") != std::string::npos) sent.push_back(frame.substr(frame.find('[')));
    }
    // The peer's own count has to be 40 + 60 = 100; a packet sent twice would raise it even if the
    // callbacks had looked right.
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(kBurst + kChain));
    for (int i = 0; i < kBurst + kChain; ++i) EXPECT_EQ(sent[i], Json::array({"echo", i}).dump()) << i;
  }
}

TEST(SocketIoClient, UnusableAddressesAreWarnedAboutAndNothingStarts) {
  // In turn: a scheme that is not WebSocket, no host, a port that is not a number, and an IPv6
  // bracket left open.
  for (std::string url : {"ftp://127.0.0.1:1", "ws://", "ws://127.0.0.1:port", "ws://[::1"}) {
    SocketIoOptions options;
    options.url = url;
    LogCapture log;
    SocketIoManager manager(options);
    manager.Open();
    // Read straight after Open() with no wait, so the address has to be rejected within that call.
    // Exactly one warning also means that no retry repeats it.
    EXPECT_EQ(log.Count(LogType::Warning, "cannot use address"), 1) << url;
  }
}

}  // namespace
}  // namespace engine::net
