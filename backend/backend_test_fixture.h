// Shared set-up of the backend tests against the reference server: one server per suite
// (test mode and the development Google identity), a fresh scene, Database, secret storage
// and image cache per test, and helpers that drive the frame loop until something holds.
//
// Run under server/test/with-services.js (DRESSUP_TEST_PG and DRESSUP_TEST_REDIS set), each
// suite gets two nodes on a database of its own in that PostgreSQL, joined through that Redis.
// Clients then take turns: the first of a test talks realtime to node 1, the second to node 2,
// and so on, each with the other node as its fallback, while every client's HTTP goes to
// node 2 — so a write and the listener hearing it, or a login and the HTTP session using it,
// are on different nodes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/kestrel.h"
#include "backend/kestrel_connection.h"
#include "engine/core/scene.h"
#include "engine/net/testing/log_capture.h"
#include "engine/net/testing/server_process.h"
#include "engine/platform/secret_storage.h"

namespace Loom::Kestrel::testing {

using namespace std::chrono_literals;

// What an acknowledgement callback got. The callback holds the state, so an answer that
// lands after the box is gone writes into nothing harmful.
class AckBox {
 public:
  GetCallback Callback() {
    return [s = state_](const Error& e, const Json& r) {
      std::lock_guard lock(s->mutex);
      ++s->calls;
      s->error = e;
      s->result = r;
    };
  }
  int Calls() const {
    std::lock_guard lock(state_->mutex);
    return state_->calls;
  }
  Error error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }
  Json result() const {
    std::lock_guard lock(state_->mutex);
    return state_->result;
  }
  // For raw acknowledgements.
  void Set(Json ack) {
    std::lock_guard lock(state_->mutex);
    ++state_->calls;
    state_->result = std::move(ack);
  }

 private:
  struct State {
    std::mutex mutex;
    int calls = 0;
    Error error;
    Json result;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

class BackendScene {
 public:
  BackendScene();
  ~BackendScene();
  engine::Scene scene;
  engine::TestSecretStorage* secrets = nullptr;
  // Ticks frames until `done` holds or `timeout` passes.
  bool TickUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s);
  void TickFor(std::chrono::milliseconds duration);

 private:
  engine::ScopedScene scoped_;
};

class BackendServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  static std::string SocketUrl();
  static std::string HttpUrl();
  // What every node printed so far.
  static std::string ServerOutput();

  // A client object: a KestrelConnection and a T (Kestrel or KestrelHL), not yet woken when
  // `hidden`. Fast reconnection, `ackSeconds` acknowledgement expiry.
  template <class T>
  T* MakeClient(const std::string& name = "Backend", float ackSeconds = 5, bool hidden = false);
  engine::GameObject* MakeObject(const std::string& name, bool hidden);
  void Wire(engine::GameObject* o, Kestrel* k, float ackSeconds);
  // Emits a test-hook event on the client's connection and waits for its acknowledgement.
  std::optional<Json> Hook(Kestrel& k, const std::string& event, Json args);
  // Waits (ticking) until the client is connected.
  bool WaitConnected(Kestrel& k) { return env->TickUntil([&] { return k.connected(); }); }
  // Runs an HTTP request to completion through `k`.
  std::optional<KestrelRequest> Http(Kestrel& k, const std::function<void(RequestCallback)>& send,
                                     std::chrono::milliseconds timeout = 10s);

  static engine::net::testing::ServerProcess* server_;  // the first node
  static std::vector<engine::net::testing::ServerProcess*> nodes_;
  static std::string startError_;
  std::size_t nextNode_ = 0;  // the node the next client's realtime connection goes to
  std::unique_ptr<BackendScene> env;
  std::unique_ptr<engine::net::testing::LogCapture> log;
};

template <class T>
T* BackendServerTest::MakeClient(const std::string& name, float ackSeconds, bool hidden) {
  engine::GameObject* o = MakeObject(name, true);
  auto* k = o->AddComponent<T>();
  Wire(o, k, ackSeconds);
  if (!hidden) o->SetActive(true);
  return k;
}

}  // namespace Loom::Kestrel::testing
