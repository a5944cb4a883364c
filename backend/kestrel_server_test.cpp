// The backend client against the reference server: every realtime operation and the
// acknowledgement rules (malformed ones through the server's test hooks), server events,
// the high-level listeners, reconnection, and the HTTP channel with its cookie and resend.
#include <gtest/gtest.h>

#include "backend/backend_test_fixture.h"
#include "backend/kestrel_paths.h"
#include "engine/core/game_object.h"
#include "engine/net/http_client.h"
#include "engine/render/texture.h"

namespace Loom::Kestrel::testing {
namespace {

using engine::LogType;

// Drives a real client against a running server. Calls return before their answer, so the tests
// wait for a callback count or a log line inside TickUntil and read results only afterwards.
// Faulty answers come from paths under /__test/ack/, and faulty events from the TEST_ hooks.
class KestrelServer : public BackendServerTest {
 protected:
  // Signs the client in as the development Google account google-<id>.
  void SignIn(Kestrel& k, const std::string& id) {
    AckBox box;
    k.LOGIN("google-" + id, "dev-google:" + id, box.Callback());
    // A fatal assertion leaves only this helper, not the calling test, which would go on without
    // being signed in.
    ASSERT_TRUE(env->TickUntil([&] { return box.Calls() == 1; }));
    ASSERT_FALSE(box.error()) << *box.error();
  }
  // Pushes a server event `data` through the test hook.
  void Push(Kestrel& k, const Json& data) {
    // The acknowledgement belongs to the hook call. The event travels separately, so callers still
    // have to wait for its effect.
    auto ack = Hook(k, "TEST_EMIT", Json::array({"custom", data}));
    ASSERT_TRUE(ack);
  }
  // The listeners read the key from args[1] and the value from args[2]; args[0] repeats the path
  // to keep those positions.
  static Json Event(const std::string& event, const std::string& path, const Json& key, const Json& value) {
    return Json{{"event", event}, {"path", path}, {"args", Json::array({path, key, value})}};
  }
};

// One listener call, copied. A mirror goes on changing after the call, so keeping a reference
// would make old reports show later states.
struct Report {
  Json referance;
  std::optional<std::string> key;
  Error error;
};

// Listener reports; the callback holds the list, so a late event after the test body is harmless.
struct Reports {
  // Reports are added on the connection's thread while the test reads them, hence the mutex around
  // the list.
  struct State {
    std::mutex mutex;
    std::vector<Report> list;
  };
  std::shared_ptr<State> s = std::make_shared<State>();
  ListenerCallback Callback() {
    return [s = s](const Json& r, const std::optional<std::string>& k, const Error& e) {
      std::lock_guard lock(s->mutex);
      s->list.push_back({r, k, e});
    };
  }
  std::size_t size() {
    std::lock_guard lock(s->mutex);
    return s->list.size();
  }
  // Returns a copy made under the lock, since a later report may move the list's elements. An
  // index past the end throws, so tests wait for the size first.
  Report at(std::size_t i) {
    std::lock_guard lock(s->mutex);
    return s->list.at(i);
  }
};

// One session goes through the operations in dependent order: the box belongs to the signed-in
// user, the update needs the inserted "a", the read comes before the deletion, and the key is
// fetched before the logout that revokes it.
TEST_F(KestrelServer, DataOperationsRoundTrip) {
  auto* k = MakeClient<Kestrel>();
  ASSERT_TRUE(WaitConnected(*k));
  SignIn(*k, "ops");
  const std::string box = "/users/google-ops/box/";

  AckBox insert;
  k->INSERT(box, "a", Json{{"n", 1}}, insert.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return insert.Calls() == 1; }));
  EXPECT_FALSE(insert.error());
  EXPECT_EQ(insert.result(), (Json{{"key", "a"}}));

  AckBox push;  // three arguments, the last JSON null: the server picks the key
  k->INSERT(box, Json("pushed"), push.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return push.Calls() == 1; }));
  ASSERT_FALSE(push.error()) << *push.error();
  ASSERT_TRUE(push.result().contains("key"));

  AckBox update;
  k->UPDATE(box + "a/", Json{{"n", 2}}, update.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return update.Calls() == 1; }));
  EXPECT_FALSE(update.error());

  AckBox get;
  k->GET(box, get.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return get.Calls() == 1; }));
  EXPECT_EQ(get.result()["value"]["a"], (Json{{"n", 2}}));
  // The key chosen by the server is known only from the push answer, so that answer is used to
  // find the pushed value.
  EXPECT_EQ(get.result()["value"][push.result()["key"].get<std::string>()], "pushed");
  EXPECT_TRUE(log->WaitFor(LogType::Info, "Kestrel GET : " + box));

  AckBox del;
  k->DELETE(box + "a/", del.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return del.Calls() == 1; }));
  EXPECT_EQ(del.result(), (Json{{"deleted", true}}));
  EXPECT_TRUE(log->WaitFor(LogType::Info, "Kestrel DELETE : " + box + "a/"));

  AckBox getkey;
  k->GETKEY(getkey.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return getkey.Calls() == 1; }));
  EXPECT_EQ(getkey.result()["username"], "google-ops");
  const std::string key = getkey.result()["key"];
  EXPECT_TRUE(log->WaitFor(LogType::Info, "Kestrel GETKEY "));

  std::atomic<int> logouts{0};
  // Starts as false, so the true checked below can only come from the callback.
  std::atomic<bool> deleted{false};
  k->LOGOUT([&](const Error& e, bool d) {
    // Stored before the counter goes up: a test that sees the count at 1 then also sees the final
    // value.
    deleted = d;
    ++logouts;
  });
  ASSERT_TRUE(env->TickUntil([&] { return logouts == 1; }));
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(log->WaitFor(LogType::Info, "Kestrel LOGOUT"));

  AckBox setkey;  // the revoked key is refused
  k->SETKEY(key, setkey.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return setkey.Calls() == 1; }));
  ASSERT_TRUE(setkey.error());
  EXPECT_EQ(*setkey.error(), "invalid key");
  EXPECT_TRUE(setkey.result().is_null());
  // Searches the whole log for the login key. It stands last so that the lines written by GETKEY,
  // LOGOUT and the refused SETKEY are covered too.
  for (const auto& m : log->Messages()) EXPECT_EQ(m.text.find(key), std::string::npos) << m.text;
}

// A row of the acknowledgement table: the kind of answer to ask for, whether the callback runs,
// and what it receives. Where called is false, error and result are not looked at.
struct Shape {
  const char* shape;
  bool called;
  std::optional<std::string> error;
  Json result;
};

// One player's unpaired surrogate ("hi \ud800 there", which JavaScript keeps and writes as that
// escape) must not cost the receiver an acknowledgement, an event or their mailbox: whatever the
// server does with it (refuse, repair, store), the receiver's reads keep working and show at
// most U+FFFD in its place; and when the server does send such text, the reader replaces it.
TEST_F(KestrelServer, AnUnpairedSurrogateCostsOneCharacterNotTheAnswer) {
  // The UTF-8 bytes of U+FFFD, the replacement character.
  const std::string fffd = "\xEF\xBF\xBD";
  auto* sender = MakeClient<Kestrel>("Sender");
  auto* receiver = MakeClient<Kestrel>("Receiver");
  ASSERT_TRUE(WaitConnected(*sender));
  ASSERT_TRUE(WaitConnected(*receiver));
  AckBox login;
  sender->LOGIN("google-sur-a", "dev-google:sur-a", login.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return login.Calls() == 1; }));
  ASSERT_FALSE(login.error());
  // The messages below go through a separate HTTP client that shares no session with the sender,
  // so the key has to be passed on as a cookie.
  const std::string senderKey = login.result()["key"].get<std::string>();
  SignIn(*receiver, "sur-b");

  // Sent as raw JSON text: our own writer could not produce a lone surrogate.
  engine::net::HttpClient http;
  // This client delivers answers only from Poll, so the wait has to call it on each pass. When no
  // answer comes, the expectation fails and an empty optional is returned for the caller to check.
  auto send = [&](const std::string& body) {
    std::optional<engine::net::HttpResponse> got;
    http.PostJson(HttpUrl() + "/store-api/client/message/send", body, {{"Cookie", "auth_key=" + senderKey + "; "}},
                  [&](const engine::net::HttpResponse& r) { got = r; });
    EXPECT_TRUE(env->TickUntil([&] {
      http.Poll();
      return got.has_value();
    }));
    return got;
  };
  auto bad = send(R"({"to":"google-sur-b","message":"hi \ud800 there"})");
  ASSERT_TRUE(bad);
  // Only a lost connection counts as a failure here. An error status is allowed, since refusing
  // the text is one of the accepted outcomes; the plain message after it must be taken.
  ASSERT_FALSE(bad->transportFailed);
  auto good = send(R"({"to":"google-sur-b","message":"plain"})");
  ASSERT_TRUE(good && !good->error);

  // Read twice, so that replacing the character once is shown not to disturb the next answer on
  // the same connection.
  for (int read = 0; read < 2; ++read) {
    AckBox mailbox;
    receiver->GET("/messages/", mailbox.Callback());
    ASSERT_TRUE(env->TickUntil([&] { return mailbox.Calls() == 1; }));
    ASSERT_FALSE(mailbox.error());
    std::vector<std::string> texts;
    // Messages lie under the sender and then the receiver. The copy keeps the object alive while
    // items() walks it.
    const Json box = mailbox.result()["value"]["google-sur-a"]["google-sur-b"];
    for (const auto& [id, m] : box.items()) texts.push_back(m["message"].get<std::string>());
    if (bad->error) {
      EXPECT_EQ(texts, (std::vector<std::string>{"plain"}));  // refused: only the good one
    } else {
      EXPECT_EQ(texts, (std::vector<std::string>{"hi " + fffd + " there", "plain"}));
    }
  }

  // The server sending such text itself, in an answer and in an event.
  AckBox odd;
  receiver->GET("/__test/ack/lone-surrogate/", odd.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return odd.Calls() == 1; }));
  EXPECT_FALSE(odd.error());
  EXPECT_EQ(odd.result(), (Json{{"value", "hi " + fffd + " there"}}));
  EXPECT_GE(log->Count(LogType::Warning, "undecodable character(s) in an acknowledgement replaced with U+FFFD"), 1);
  Reports reports;
  receiver->ON("/games/", LISTENER_TYPE::CHILD_ADD, reports.Callback());
  // This wait needs at least one member under /games/, because the initial read reports once for
  // each member and not at all for an empty node.
  ASSERT_TRUE(env->TickUntil([&] { return reports.size() >= 1; }));  // the initial read
  const std::size_t before = reports.size();
  ASSERT_TRUE(Hook(*receiver, "TEST_EMIT", Json::array({"event-lone-surrogate", "/games/"})));
  // Counting from the size after the initial read singles out the report of the pushed event.
  ASSERT_TRUE(env->TickUntil([&] { return reports.size() == before + 1; }));
  EXPECT_EQ(reports.at(before).referance, (Json{{"message", "hi " + fffd + " there"}}));
  EXPECT_EQ(reports.at(before).key, std::optional<std::string>("k1"));
  EXPECT_GE(log->Count(LogType::Warning, "undecodable character(s) in an event replaced with U+FFFD"), 1);
}

TEST_F(KestrelServer, AcknowledgementShapes) {
  auto* k = MakeClient<Kestrel>();
  ASSERT_TRUE(WaitConnected(*k));
  const Json ok{{"value", "ok"}};
  // An error keeps the result out: "e0-error-with-result" expects null although a result is sent.
  // An error that is not text still counts as one: the number 7 arrives as "7", and
  // "e0-error-null" as an empty string, which differs from no error. Rows with called set to false
  // are malformed answers, which give a warning and no callback.
  const std::vector<Shape> shapes = {
      {"ok", true, std::nullopt, ok},
      {"e1-absent", true, std::nullopt, nullptr},
      {"empty", true, std::nullopt, nullptr},
      {"e1-string", false, std::nullopt, nullptr},
      {"e1-number", false, std::nullopt, nullptr},
      {"e1-null", false, std::nullopt, nullptr},
      {"e1-true", false, std::nullopt, nullptr},
      {"e0-error-text", true, "test error", nullptr},
      {"e0-error-null", true, "", nullptr},
      {"e0-error-number", true, "7", nullptr},
      {"e0-error-with-result", true, "test error", nullptr},
      {"e0-string", true, std::nullopt, ok},
      {"e0-number", true, std::nullopt, ok},
      {"e0-null", true, std::nullopt, ok},
      {"e0-object", true, std::nullopt, ok},
  };
  for (const auto& s : shapes) {
    SCOPED_TRACE(s.shape);
    const std::string path = std::string("/__test/ack/") + s.shape + "/";
    // Warnings of earlier rows stay in the log, so each row compares with its own starting count.
    const int warningsBefore = log->Count(LogType::Warning, "Kestrel GET");
    AckBox box;
    k->GET(path, box.Callback());
    if (s.called) {
      ASSERT_TRUE(env->TickUntil([&] { return box.Calls() == 1; }));
      EXPECT_EQ(box.error(), s.error);
      EXPECT_EQ(box.result(), s.result);
      EXPECT_TRUE(log->WaitFor(LogType::Info, "Kestrel GET : " + path));
    } else {
      // No callback will come for a malformed answer, so the warning is the only thing to wait
      // for. The short run of frames after it would reveal a late call.
      ASSERT_TRUE(env->TickUntil([&] { return log->Count(LogType::Warning, "Kestrel GET") == warningsBefore + 1; }));
      env->TickFor(50ms);
      EXPECT_EQ(box.Calls(), 0);
      EXPECT_EQ(log->Count(LogType::Info, "Kestrel GET : " + path), 0);
    }
  }
}

TEST_F(KestrelServer, EveryOperationDecodesThroughTheSameRule) {
  auto* k = MakeClient<Kestrel>();
  ASSERT_TRUE(WaitConnected(*k));
  const std::string p = "/__test/ack/e0-error-text/";
  // Held by pointer so that each box keeps its address while the vector grows and its callback is
  // pending.
  std::vector<std::unique_ptr<AckBox>> boxes;
  auto next = [&] { return boxes.emplace_back(std::make_unique<AckBox>())->Callback(); };
  k->INSERT(p, "k", 1, next());
  k->INSERT(p, Json(1), next());
  k->UPDATE(p, 1, next());
  k->DELETE(p, next());
  // LOGIN and SETKEY take no path, so the wanted answer is named in their first argument, without
  // the outer slashes.
  k->LOGIN("__test/ack/e0-error-text", "x", next());
  k->SETKEY("__test/ack/e0-error-text", next());
  ASSERT_TRUE(env->TickUntil([&] {
    for (auto& b : boxes)
      if (b->Calls() != 1) return false;
    return true;
  }));
  for (auto& b : boxes) EXPECT_EQ(b->error(), "test error");
}

// These operations carry no path that could name an answer, so TEST_NEXT_ACK chooses the shape of
// the next one. It therefore has to be sent right before the operation it is meant for.
TEST_F(KestrelServer, LogoutAndGetkeyShapes) {
  auto* k = MakeClient<Kestrel>();
  ASSERT_TRUE(WaitConnected(*k));
  struct Case {
    const char* shape;
    bool deleted;
    bool warns;
  };
  for (const Case& c : {Case{"logout-delete-true", true, false}, Case{"logout-delete-text", false, true},
                        Case{"e1-string", false, false}, Case{"e0-error-text", false, false}}) {
    SCOPED_TRACE(c.shape);
    ASSERT_TRUE(Hook(*k, "TEST_NEXT_ACK", Json::array({c.shape})));
    const int warned = log->Count(LogType::Warning, "\"delete\" is not a boolean");
    std::atomic<int> calls{0};
    // Starts as the opposite of the expected value, so the check passes only if the callback
    // supplied it.
    std::atomic<bool> deleted{!c.deleted};
    k->LOGOUT([&](const Error&, bool d) {
      deleted = d;
      ++calls;
    });
    // The LOGOUT callback runs for malformed answers as well, with deleted as false, whereas
    // GETKEY below drops such an answer.
    ASSERT_TRUE(env->TickUntil([&] { return calls == 1; }));
    EXPECT_EQ(deleted, c.deleted);
    EXPECT_EQ(log->Count(LogType::Warning, "\"delete\" is not a boolean") > warned, c.warns);
  }
  // GETKEY sends no arguments; its malformed answer calls nothing.
  ASSERT_TRUE(Hook(*k, "TEST_NEXT_ACK", Json::array({"e1-number"})));
  AckBox box;
  k->GETKEY(box.Callback());
  ASSERT_TRUE(log->WaitFor(LogType::Warning, "Kestrel GETKEY"));
  EXPECT_EQ(box.Calls(), 0);
}

TEST_F(KestrelServer, CallbackFailureIsAWarningWithoutTheLogLine) {
  auto* k = MakeClient<Kestrel>();
  ASSERT_TRUE(WaitConnected(*k));
  // The exception is caught and its text logged. The usual "Kestrel GET" line is missing
  // afterwards, so it marks operations whose callback finished, not merely answered ones.
  k->GET("/games/", [](const Error&, const Json&) { throw std::runtime_error("callback broke"); });
  ASSERT_TRUE(env->TickUntil([&] { return log->Count(LogType::Warning, "callback broke") == 1; }));
  EXPECT_EQ(log->Count(LogType::Info, "Kestrel GET : /games/"), 0);
}

// The caller hears of it: an operation never answered fails with its own error text.
TEST_F(KestrelServer, UnansweredAcknowledgementExpiresWithoutStoppingFrames) {
  auto* k = MakeClient<Kestrel>("Slow", 0.5f);
  ASSERT_TRUE(WaitConnected(*k));
  AckBox box;
  k->GET("/__test/ack/none/", box.Callback());
  int frames = 0;
  ASSERT_TRUE(env->TickUntil([&] {
    ++frames;
    return box.Calls() >= 1;
  }, 5s));
  // Shows that the main thread kept running during the wait; a blocking wait would have let
  // through only a frame or so.
  EXPECT_GT(frames, 10);
  // The loop ends at one call or more, so this rules out a second one.
  EXPECT_EQ(box.Calls(), 1);
  EXPECT_EQ(box.error(), std::optional<std::string>(Kestrel::kNoAnswer));
  EXPECT_TRUE(box.result().is_null());
  EXPECT_GE(log->Count(LogType::Warning, "GET"), 1);
}

// Only a result of true marks the registration as successful; false, an error and a malformed
// answer all leave the flag unset.
TEST_F(KestrelServer, ListenerRegistrationAcknowledgement) {
  auto* k = MakeClient<Kestrel>();
  ASSERT_TRUE(WaitConnected(*k));
  struct Case {
    const char* shape;
    bool success;
  };
  for (const Case& c : {Case{"e1-true", true}, Case{"e1-false", false}, Case{"e0-null-true", false},
                        Case{"e0-error-text", false}, Case{"e1-string", false}}) {
    SCOPED_TRACE(c.shape);
    const std::string path = std::string("/__test/ack/") + c.shape + "/";
    auto tracker = k->ADD_LISTENER(path, "CHANGE", [](const Json&) {});
    // The line is logged for refused registrations too, so it says that the answer was handled,
    // not that it was good. The flag is read only after it.
    ASSERT_TRUE(env->TickUntil([&] { return log->Count(LogType::Info, "Kestrel ADD_LISTENER : CHANGE" + path) == 1; }));
    EXPECT_EQ(tracker->success.load(), c.success);
  }
  auto real = k->ADD_LISTENER("/games/", "CHANGE", [](const Json&) {});
  ASSERT_TRUE(env->TickUntil([&] { return real->success.load(); }));
}

TEST_F(KestrelServer, ServerEventsOfTheWrongShapeAreWarnings) {
  auto* k = MakeClient<Kestrel>();
  ASSERT_TRUE(WaitConnected(*k));
  std::atomic<int> calls{0};
  k->ADD_LISTENER("/games/", "CHANGE", [&](const Json&) { ++calls; });
  // ON replaces the null callback with one that does nothing. The listener is needed for its own
  // check of the arguments, which gives the warning expected further down.
  k->ON("/games/", LISTENER_TYPE::CHILD_ADD, nullptr);
  for (const char* shape : {"event-empty", "event-none", "event-text", "event-no-args"}) {
    SCOPED_TRACE(shape);
    const int before = log->Count(LogType::Warning, "Kestrel Event");
    ASSERT_TRUE(Hook(*k, "TEST_EMIT", Json::array({shape})));
    // This shape still names an event and a path, so the client can deliver it and has nothing to
    // warn about.
    if (std::string(shape) != "event-no-args") {
      EXPECT_TRUE(env->TickUntil([&] { return log->Count(LogType::Warning, "Kestrel Event") == before + 1; }));
    }
  }
  // "event-no-args" is a CHANGE on /games/ without args: the raw listener still gets it.
  EXPECT_TRUE(env->TickUntil([&] { return calls == 1; }));
  // CHILD_ADD needs three arguments, so ReadChange throws and the ON listener turns that into a
  // warning carrying its path.
  ASSERT_TRUE(Hook(*k, "TEST_EMIT", Json::array({"event-short-args", "/games/"})));
  EXPECT_TRUE(env->TickUntil([&] { return log->Count(LogType::Warning, "Kestrel ON CHILD_ADD /games/") == 1; }));
  ASSERT_TRUE(Hook(*k, "TEST_EMIT", Json::array({"error"})));
  EXPECT_TRUE(log->WaitFor(LogType::Warning, "Kestrel error : "));
  // With no listener on this path the event is still logged, and nothing else happens.
  Push(*k, Event("CHILD_ADD", "/nobody/", "x", 1));
  EXPECT_TRUE(log->WaitFor(LogType::Info, "Kestrel Event : CHILD_ADD/nobody/"));
}

// A tracker finds its callback by index in a list shared by the listeners of one event and path.
// Clearing leaves the slot in place, because removing it would shift the later indexes and make
// other trackers point at the wrong callback.
TEST_F(KestrelServer, ClearedListenerGetsNothingAndTheListKeepsItsLength) {
  auto* k = MakeClient<Kestrel>();
  ASSERT_TRUE(WaitConnected(*k));
  std::atomic<int> first{0}, second{0};
  ListenerTrackers trackers;
  auto t1 = k->ADD_LISTENER("/x/", "CHANGE", [&](const Json&) { ++first; }, trackers);
  Push(*k, Event("CHANGE", "/x/", "CHANGE", Json{{"value", 1}}));
  ASSERT_TRUE(env->TickUntil([&] { return first == 1; }));
  t1->Clear();
  auto t2 = k->ADD_LISTENER("/x/", "CHANGE", [&](const Json&) { ++second; }, trackers);
  EXPECT_EQ(trackers.size(), 2u);
  EXPECT_EQ(t1->index, 0);
  EXPECT_EQ(t2->index, 1);
  EXPECT_EQ(t2->list, t1->list);
  EXPECT_EQ(t1->list->size(), 2u);
  Push(*k, Event("CHANGE", "/x/", "CHANGE", Json{{"value", 2}}));
  // The second listener's call proves that the event was delivered, which gives meaning to the
  // first one staying at 1.
  ASSERT_TRUE(env->TickUntil([&] { return second == 1; }));
  EXPECT_EQ(first, 1);
}

TEST_F(KestrelServer, ValueListenerFollowsRealChanges) {
  auto* k = MakeClient<Kestrel>();
  ASSERT_TRUE(WaitConnected(*k));
  SignIn(*k, "val");
  const std::string p = "/users/google-val/box/";
  AckBox seed;
  // Stored before ON is called, so that the initial read has a known value to report.
  k->INSERT("/users/google-val/", "box", Json{{"a", 1}}, seed.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return seed.Calls() == 1; }));

  Reports r;
  auto trackers = k->ON(p, LISTENER_TYPE::VALUE, r.Callback());
  // VALUE registers for CHANGE, CHILD_ADD, CHILD_CHANGE and CHILD_DELETE, which makes four
  // trackers.
  EXPECT_EQ(trackers->size(), 4u);
  ASSERT_TRUE(env->TickUntil([&] { return r.size() == 1; }));
  EXPECT_EQ(r.at(0).referance, (Json{{"value", {{"a", 1}}}}));
  EXPECT_EQ(r.at(0).key, p);
  // Registration completes on the server's answer. A change made before that might send no event,
  // and the report counts below would not be reached.
  ASSERT_TRUE(env->TickUntil([&] {
    for (auto& t : *trackers)
      if (!t->success) return false;
    return true;
  }));

  AckBox add;
  k->INSERT(p, "b", Json{{"c", 2}}, add.Callback());
  // CHILD_ADD, then the server's CHANGE with the whole value.
  ASSERT_TRUE(env->TickUntil([&] { return r.size() == 3; }));
  EXPECT_EQ(r.at(1).referance, (Json{{"value", {{"a", 1}, {"b", {{"c", 2}}}}}}));
  EXPECT_EQ(r.at(2).referance, r.at(1).referance);

  AckBox change;
  k->UPDATE(p + "b/", Json{{"c", 3}}, change.Callback());
  // Again two reports, CHILD_CHANGE and then CHANGE, which takes the count from 3 to 5.
  ASSERT_TRUE(env->TickUntil([&] { return r.size() == 5; }));
  EXPECT_EQ(r.at(3).referance["value"]["b"]["c"], 3);

  AckBox del;
  k->DELETE(p, del.Callback());
  // Waits for the last report to be null instead of for a fixed count, so further reports may come
  // before it.
  ASSERT_TRUE(env->TickUntil([&] { return r.size() >= 6 && r.at(r.size() - 1).referance.is_null(); }));
  EXPECT_EQ(r.at(r.size() - 1).key, p);
}

TEST_F(KestrelServer, MirrorsIgnoreEventsBeforeTheInitialRead) {
  auto* k = MakeClient<Kestrel>();
  ASSERT_TRUE(WaitConnected(*k));
  const std::string p = "/__test/ack/none/";  // its initial read is never answered
  Reports value, change, add, del;
  k->ON(p, LISTENER_TYPE::VALUE, value.Callback());
  k->ON(p, LISTENER_TYPE::CHILD_CHANGE, change.Callback());
  k->ON(p, LISTENER_TYPE::CHILD_ADD, add.Callback());
  k->ON(p, LISTENER_TYPE::CHILD_DELETE, del.Callback());

  // Before any read: the mirrors are empty, so CHILD_* changes are ignored by them; the
  // mirror-less kinds report at once.
  Push(*k, Event("CHILD_ADD", p, "x", 1));
  Push(*k, Event("CHILD_ADD", p, "x/deep", 1));
  Push(*k, Event("CHILD_DELETE", p, "y", nullptr));
  Push(*k, Event("CHILD_DELETE", p, "y/deep", nullptr));
  // Of the four events only "x" and "y" are reported: a key with a slash names a deeper
  // descendant, which the two kinds without a mirror skip.
  ASSERT_TRUE(env->TickUntil([&] { return add.size() == 1 && del.size() == 1; }));
  EXPECT_EQ(add.at(0).referance, 1);
  EXPECT_EQ(add.at(0).key, "x");
  EXPECT_EQ(del.at(0).key, "y");
  EXPECT_TRUE(del.at(0).referance.is_null());
  EXPECT_EQ(value.size(), 0u);
  EXPECT_EQ(change.size(), 0u);

  // CHANGE fills the VALUE mirror; from then on its changes apply.
  Push(*k, Event("CHANGE", p, "CHANGE", Json{{"value", {{"x", {{"y", 1}, {"z", 3}}}}}}));
  ASSERT_TRUE(env->TickUntil([&] { return value.size() == 1; }));
  Push(*k, Event("CHILD_CHANGE", p, "x", Json{{"y", 2}}));
  ASSERT_TRUE(env->TickUntil([&] { return value.size() == 2; }));
  EXPECT_EQ(value.at(1).referance, (Json{{"value", {{"x", {{"y", 2}, {"z", 3}}}}}}));
  Push(*k, Event("CHILD_ADD", p, "x/w", 5));
  ASSERT_TRUE(env->TickUntil([&] { return value.size() == 3; }));
  EXPECT_EQ(value.at(2).referance["value"]["x"]["w"], 5);
  // A member added twice, a merge into a missing member: warnings, no report.
  Push(*k, Event("CHILD_ADD", p, "x/w", 6));
  Push(*k, Event("CHILD_CHANGE", p, "x", Json{{"missing", 1}}));
  // AddChild refuses "x/w" because it is already there, and SET refuses "missing" because "x"
  // lacks it. Both warnings are awaited before the next event, so the fourth report must come from
  // the deletion.
  ASSERT_TRUE(env->TickUntil([&] { return log->Count(LogType::Warning, "Kestrel ON CHILD_") >= 2; }));
  Push(*k, Event("CHILD_DELETE", p, "x/w", nullptr));
  ASSERT_TRUE(env->TickUntil([&] { return value.size() == 4; }));
  EXPECT_FALSE(value.at(3).referance["value"]["x"].contains("w"));
  // The key "DELETE" empties the mirror whatever the value says, and null is reported in place of
  // a document.
  Push(*k, Event("CHANGE", p, "DELETE", Json{{"value", nullptr}}));
  ASSERT_TRUE(env->TickUntil([&] { return value.size() == 5; }));
  EXPECT_TRUE(value.at(4).referance.is_null());
  // The CHILD_CHANGE kind does not listen for CHANGE. Only its initial read could fill its mirror,
  // and that is never answered, so it has reported nothing.
  EXPECT_EQ(change.size(), 0u);
}

TEST_F(KestrelServer, ChildListenersAfterTheInitialRead) {
  auto* k = MakeClient<Kestrel>();
  ASSERT_TRUE(WaitConnected(*k));
  SignIn(*k, "kids");
  const std::string p = "/users/google-kids/cc/";
  AckBox seed;
  k->INSERT("/users/google-kids/", "cc", Json{{"x", {{"y", 1}, {"z", 3}}}, {"w", 5}}, seed.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return seed.Calls() == 1; }));

  Reports add, change, del;
  k->ON(p, LISTENER_TYPE::CHILD_ADD, add.Callback());
  k->ON(p, LISTENER_TYPE::CHILD_CHANGE, change.Callback());
  k->ON(p, LISTENER_TYPE::CHILD_DELETE, del.Callback());
  // The initial read reports each member to both kinds, two apiece. CHILD_DELETE does no read and
  // stays empty.
  ASSERT_TRUE(env->TickUntil([&] { return add.size() == 2 && change.size() == 2; }));
  // Members are reported in the order they were inserted, not by name: "x" comes before "w".
  EXPECT_EQ(add.at(0).key, "x");
  EXPECT_EQ(add.at(1).key, "w");
  EXPECT_EQ(add.at(1).referance, 5);
  EXPECT_EQ(change.at(0).key, "x");
  env->TickFor(100ms);  // the registrations' acknowledgements

  AckBox u;
  k->UPDATE(p + "x/", Json{{"y", 2}}, u.Callback());  // CHILD_CHANGE with key x/y
  ASSERT_TRUE(env->TickUntil([&] { return change.size() == 3; }));
  EXPECT_EQ(change.at(2).key, "x");
  // The change was to "x/y", yet the whole child is reported as it stands after the change: the
  // first segment of "/x/y/" is "x", and "z" is still part of it.
  EXPECT_EQ(change.at(2).referance, (Json{{"y", 2}, {"z", 3}}));

  AckBox i;
  k->INSERT(p, "n", Json{{"deep", 1}}, i.Callback());
  // A new child reaches both listeners, because the CHILD_CHANGE kind counts additions and
  // deletions as changes too.
  ASSERT_TRUE(env->TickUntil([&] { return add.size() == 3 && change.size() == 4; }));
  EXPECT_EQ(add.at(2).key, "n");
  EXPECT_EQ(add.at(2).referance, (Json{{"deep", 1}}));
  EXPECT_EQ(change.at(3).key, "n");

  AckBox d;
  k->DELETE(p + "w/", d.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return del.size() == 1 && change.size() == 5; }));
  EXPECT_EQ(del.at(0).key, "w");
  EXPECT_EQ(change.at(4).key, "w");
  // By the time of the report "w" is gone from the mirror, so null stands for the removed child.
  EXPECT_TRUE(change.at(4).referance.is_null());
  // A deeper deletion: the CHILD_DELETE listener ignores it, CHILD_CHANGE reports the child.
  AckBox d2;
  k->DELETE(p + "x/z/", d2.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return change.size() == 6; }));
  EXPECT_EQ(change.at(5).referance, (Json{{"y", 2}}));
  // Leaves time for a wrong report of the deeper deletion to arrive before the counts are checked.
  env->TickFor(100ms);
  EXPECT_EQ(del.size(), 1u);
  EXPECT_EQ(add.size(), 3u);
}

TEST_F(KestrelServer, ForbiddenInitialReadReportsTheError) {
  auto* k = MakeClient<Kestrel>();
  ASSERT_TRUE(WaitConnected(*k));
  Reports value, add;
  k->ON("/users/", LISTENER_TYPE::VALUE, value.Callback());
  k->ON("/users/", LISTENER_TYPE::CHILD_ADD, add.Callback());
  // 4 matches no listener kind, so ON registers nothing, reads nothing and returns an empty list.
  // It shares the callback of the listener above, whose single report shows that it was not
  // called.
  auto none = k->ON("/users/", static_cast<LISTENER_TYPE>(4), add.Callback());
  EXPECT_TRUE(none->empty());
  ASSERT_TRUE(env->TickUntil([&] { return value.size() == 1 && add.size() == 1; }));
  EXPECT_EQ(value.at(0).error, "forbidden");
  // A failed read is reported with the listened path by VALUE, but without a key by the child
  // kinds, since no child is concerned.
  EXPECT_EQ(value.at(0).key, "/users/");
  EXPECT_EQ(add.at(0).error, "forbidden");
  EXPECT_FALSE(add.at(0).key);
}

TEST_F(KestrelServer, ReconnectionForgetsListenersAndCallsConnectListenersAgain) {
  auto* k = MakeClient<Kestrel>();
  ASSERT_TRUE(WaitConnected(*k));
  std::atomic<int> connects{0}, disconnects{0};
  k->onConnect([&] { ++connects; });
  // A listener added while connected runs before onConnect returns, so the reconnection brings the
  // count to 2.
  EXPECT_EQ(connects, 1);  // already connected: called at once
  k->onDisconnect([&] { ++disconnects; });
  std::atomic<int> events{0};
  k->ADD_LISTENER("/games/", "CHANGE", [&](const Json&) { ++events; });
  EXPECT_EQ(k->EventCallbacks().size(), 1u);
  ASSERT_TRUE(Hook(*k, "TEST_DISCONNECT", Json::array()));
  ASSERT_TRUE(env->TickUntil([&] { return disconnects == 1 && connects == 2; }));
  EXPECT_TRUE(k->connected());
  // Registrations do not survive a lost connection. Code that needs them has to add them again,
  // for which the repeated connect callback is the place.
  EXPECT_TRUE(k->EventCallbacks().empty());
  Push(*k, Event("CHANGE", "/games/", "CHANGE", Json{{"value", 1}}));
  // The log line proves that the event arrived after the reconnection, so a count of zero means
  // that the old listener is gone and not that nothing was sent.
  EXPECT_TRUE(log->WaitFor(LogType::Info, "Kestrel Event : CHANGE/games/"));
  env->TickFor(50ms);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(log->Count(LogType::Info, "Kestrel disconnected"), 1);
}

TEST_F(KestrelServer, MissingConnectionIsAnErrorAndNothingCrashes) {
  auto* o = MakeObject("Lonely", true);
  auto* k = o->AddComponent<Kestrel>();
  o->SetActive(true);
  EXPECT_TRUE(log->WaitFor(LogType::Error, "no Socket.IO connection"));
  AckBox box;
  k->GET("/games/", box.Callback());
  // No frame has run since the call, so the callback must have been made inside GET.
  EXPECT_EQ(box.Calls(), 1);  // told at once: it was never sent
  EXPECT_EQ(box.error(), std::optional<std::string>(Kestrel::kNotSent));
  // A tracker is returned even without a connection, so callers can keep it without a null check.
  auto t = k->ADD_LISTENER("/games/", "CHANGE", [](const Json&) {});
  EXPECT_EQ(t->index, 0);
  EXPECT_FALSE(k->connected());
}

// --- HTTP ---

TEST_F(KestrelServer, CookieHeaderOnEveryRequest) {
  auto* k = MakeClient<Kestrel>();
  auto plain = Http(*k, [&](RequestCallback cb) { k->request("/test/echo", cb); });
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->json()["cookie"].is_null());  // no cookies: no header at all

  k->Cookies["auth_key"] = "abc";
  k->Cookies["other"] = "1";
  // A path without the leading slash leads to the same address as one with it.
  auto get = Http(*k, [&](RequestCallback cb) { k->request("test/echo", cb); });
  ASSERT_TRUE(get);
  EXPECT_FALSE(get->error());
  EXPECT_EQ(get->url(), HttpUrl() + "/test/echo");
  // Each cookie is written as name=value with a semicolon after it, the last one included, and a
  // space between them.
  EXPECT_EQ(get->json()["cookie"], "auth_key=abc; other=1;");
  EXPECT_EQ(get->json()["method"], "GET");

  auto post = Http(*k, [&](RequestCallback cb) { k->request("/test/echo", Json{{"a", 1}}, cb); });
  ASSERT_TRUE(post);
  EXPECT_EQ(post->json()["json"], (Json{{"a", 1}}));
  EXPECT_EQ(post->json()["headers"]["content-type"], "application/json");
  EXPECT_EQ(post->json()["cookie"], "auth_key=abc; other=1;");

  auto form = Kestrel::GetDefaultForm();
  form.AddField("f", "v");
  // A complete address is used as it is, without the client's own server address in front.
  auto posted = Http(*k, [&](RequestCallback cb) { k->request(HttpUrl() + "/test/echo", form, cb); });
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->json()["fields"]["f"], "v");
  EXPECT_TRUE(log->WaitFor(LogType::Info, "Kestrel REQUEST : " + HttpUrl() + "/test/echo"));
}

TEST_F(KestrelServer, ErrorStatusIsNotRetriedAndTexturesDecode) {
  auto* k = MakeClient<Kestrel>();
  auto missing = Http(*k, [&](RequestCallback cb) { k->request("/test/status/404", cb); });
  ASSERT_TRUE(missing);
  ASSERT_TRUE(missing->error());
  EXPECT_NE(missing->error()->find("404"), std::string::npos);
  // The body of an error answer can still be read as JSON, whereas texture() gives null as soon as
  // there is an error.
  EXPECT_EQ(missing->json()["error"], "status 404");
  EXPECT_EQ(missing->texture(), nullptr);
  // The server did answer, so the request is not sent again; only a missing answer leads to a
  // resend.
  EXPECT_EQ(log->Count(LogType::Info, "Kestrel REQUEST : " + HttpUrl() + "/test/status/404"), 1);

  auto image = Http(*k, [&](RequestCallback cb) { k->request("/test/image.png", cb); });
  ASSERT_TRUE(image);
  ASSERT_NE(image->texture(), nullptr);
  EXPECT_EQ(image->texture()->width(), 4);
  EXPECT_EQ(image->texture(), image->texture());  // decoded once
  EXPECT_TRUE(image->json().is_null());           // not a JSON content type

  auto text = Http(*k, [&](RequestCallback cb) { k->request("/store-api/auth/google", Json{{"token", "bad"}}, cb); });
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->error());
}

TEST_F(KestrelServer, ResendsAfterTransportFailureUntilTheServerIsBack) {
  // A server of its own, so that killing it does not disturb the one the other tests use.
  engine::net::testing::ServerProcess own({"--test-mode"});
  ASSERT_TRUE(own.Start()) << own.Error();
  auto* k = MakeClient<Kestrel>();
  // The port is read while the server runs. The restart further down asks for the same port, which
  // makes this address valid again for the pending request.
  k->httpURL = "http://127.0.0.1:" + std::to_string(own.Port());
  k->fallbackHttpURLs.clear();  // this one server only
  own.Kill();
  std::optional<KestrelRequest> got;
  k->request("/health", [&](const KestrelRequest& r) { got = r; });
  ASSERT_TRUE(env->TickUntil([&] { return log->Count(LogType::Info, "sending again") >= 3; }));
  // Failed attempts are not passed on: after three resends the callback has still not run.
  EXPECT_FALSE(got);
  EXPECT_GE(log->Count(LogType::Info, "Kestrel REQUEST : " + k->httpURL + "/health"), 3);
  ASSERT_TRUE(own.Start(own.Port())) << own.Error();
  ASSERT_TRUE(env->TickUntil([&] { return got.has_value(); }));
  EXPECT_FALSE(got->error());
  EXPECT_EQ(got->json()["ok"], true);
}

TEST_F(KestrelServer, RequestWithoutAnswerMovesToTheNextNodeAndStaysThere) {
  engine::net::testing::ServerProcess first({"--test-mode"});
  ASSERT_TRUE(first.Start()) << first.Error();
  const std::string firstUrl = "http://127.0.0.1:" + std::to_string(first.Port());
  auto* k = MakeClient<Kestrel>();
  k->httpURL = firstUrl;
  k->fallbackHttpURLs = HttpUrl();
  // Confirms that the first node is used while it answers; otherwise the move checked below would
  // prove nothing.
  auto before = Http(*k, [&](RequestCallback cb) { k->request("/health", cb); });
  ASSERT_TRUE(before);
  EXPECT_EQ(before->url(), firstUrl + "/health");

  first.Kill();
  auto moved = Http(*k, [&](RequestCallback cb) { k->request("/health", cb); });
  ASSERT_TRUE(moved);
  EXPECT_FALSE(moved->error());
  EXPECT_EQ(moved->json()["ok"], true);
  EXPECT_EQ(moved->url(), HttpUrl() + "/health");
  // Straight on to the other node, without the wait that follows a round of failures.
  EXPECT_EQ(log->Count(LogType::Info, "sending to " + HttpUrl()), 1);
  EXPECT_EQ(log->Count(LogType::Info, "sending again"), 0);

  // Later requests start at the node that answered last. The count for the first node therefore
  // has to stay where it was, and the client does not try the dead one again.
  const int onFirst = log->Count(LogType::Info, "Kestrel REQUEST : " + firstUrl + "/health");
  auto after = Http(*k, [&](RequestCallback cb) { k->request("/health", cb); });
  ASSERT_TRUE(after);
  EXPECT_EQ(after->url(), HttpUrl() + "/health");
  EXPECT_EQ(log->Count(LogType::Info, "Kestrel REQUEST : " + firstUrl), onFirst);
}

TEST_F(KestrelServer, EveryNodeAwayMeansARoundOfTriesThenAWait) {
  auto* k = MakeClient<Kestrel>();
  k->httpURL = "http://127.0.0.1:1";  // nothing listens on either
  k->fallbackHttpURLs = "http://127.0.0.1:2";
  k->request("/health", [](const KestrelRequest&) {});
  ASSERT_TRUE(env->TickUntil([&] { return log->Count(LogType::Info, "sending again") >= 2; }));
  // Hiding the object ends the resending, which would otherwise go on for the rest of the test.
  k->gameObject().SetActive(false);
  std::vector<std::string> seen;
  for (const auto& m : log->Messages()) {
    if (m.text == "Kestrel REQUEST : http://127.0.0.1:1/health") seen.push_back("1");
    else if (m.text == "Kestrel REQUEST : http://127.0.0.1:2/health") seen.push_back("2");
    else if (m.text.find("sending again") != std::string::npos) seen.push_back("wait");
  }
  // Two waits with two nodes give at least six entries. Each round tries both nodes in order and
  // pauses only after the second has failed.
  ASSERT_GE(seen.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 6),
            (std::vector<std::string>{"1", "2", "wait", "1", "2", "wait"}));
}

TEST_F(KestrelServer, ResendingStopsWhenTheObjectIsHidden) {
  auto* k = MakeClient<Kestrel>();
  k->httpURL = "http://127.0.0.1:1";  // nothing listens there
  k->fallbackHttpURLs.clear();
  bool called = false;
  k->request("/health", [&](const KestrelRequest&) { called = true; });
  ASSERT_TRUE(env->TickUntil([&] { return log->Count(LogType::Info, "sending again") >= 2; }));
  k->gameObject().SetActive(false);
  // Lets an attempt that was already under way finish before the count is taken.
  env->TickFor(100ms);
  const int attempts = log->Count(LogType::Info, "Kestrel REQUEST : ");
  // A second and a half without a new attempt shows that the pending request was given up, and its
  // callback is never called.
  env->TickFor(1500ms);
  EXPECT_EQ(log->Count(LogType::Info, "Kestrel REQUEST : "), attempts);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace Loom::Kestrel::testing
