#include "backend/backend_test_fixture.h"

#include <thread>

#include "backend/kestrel_image_loader.h"
#include "backend/register_types.h"
#include "db/database.h"
#include "db/file_database_source.h"
#include "engine/core/main_thread.h"
#include "engine/net/socketio_manager.h"
#include "engine/platform/data_folder.h"

namespace Loom::Kestrel::testing {

using engine::net::testing::ServerProcess;

BackendScene::BackendScene() : scoped_(scene) {
  RegisterBackendTypes();
  engine::MainThread::Capture();
  engine::DataFolder::UseTemporary();
  auto s = std::make_unique<engine::TestSecretStorage>();
  secrets = s.get();
  engine::SecretStorage::Use(std::move(s));
  DB::Database::instance.reset();
  DB::Database::sources() = {std::make_shared<DB::FileDatabaseSource>("/database.json")};
  KestrelImageLoader::cache().clear();
  Kestrel::InstanceLast = nullptr;
}

BackendScene::~BackendScene() {
  KestrelImageLoader::cache().clear();
  DB::Database::instance.reset();
  engine::MainThread::Drain();
}

bool BackendScene::TickUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    scene.Tick(1.0 / 60);
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

void BackendScene::TickFor(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
    scene.Tick(1.0 / 60);
    std::this_thread::sleep_for(2ms);
  }
}

ServerProcess* BackendServerTest::server_ = nullptr;
std::string BackendServerTest::startError_;

void BackendServerTest::SetUpTestSuite() {
  if (!ServerProcess::Available()) return;
  server_ = new ServerProcess({"--test-mode", "--dev"});
  if (!server_->Start()) {
    startError_ = server_->Error();
    delete server_;
    server_ = nullptr;
  }
}

void BackendServerTest::TearDownTestSuite() {
  delete server_;
  server_ = nullptr;
}

void BackendServerTest::SetUp() {
  if (!ServerProcess::Available()) {
    GTEST_SKIP() << ServerProcess::ScriptPath() << " is not there";
  }
  ASSERT_TRUE(server_) << "the server did not start: " << startError_;
  if (!server_->Running()) {
    ASSERT_TRUE(server_->Restart()) << server_->Error();
  }
  log = std::make_unique<engine::net::testing::LogCapture>();
  env = std::make_unique<BackendScene>();
}

void BackendServerTest::TearDown() {
  env.reset();
  log.reset();
}

std::string BackendServerTest::SocketUrl() { return "ws://127.0.0.1:" + std::to_string(server_->Port()); }
std::string BackendServerTest::HttpUrl() { return "http://127.0.0.1:" + std::to_string(server_->Port()); }

engine::GameObject* BackendServerTest::MakeObject(const std::string& name, bool hidden) {
  auto* o = engine::GameObject::Create(name);
  if (hidden) o->SetActive(false);
  return o;
}

void BackendServerTest::Wire(engine::GameObject* o, Kestrel* k, float ackSeconds) {
  auto* c = o->AddComponent<KestrelConnection>();
  c->url = SocketUrl();
  c->reconnectDelay = 0.05f;
  c->reconnectDelayMax = 0.2f;
  c->reconnectJitter = 0;
  c->ackExpirationTime = ackSeconds;
  k->socket = c;
  k->httpURL = HttpUrl();
}

std::optional<Json> BackendServerTest::Hook(Kestrel& k, const std::string& event, Json args) {
  auto box = std::make_shared<AckBox>();
  auto* c = k.socket.get();
  if (!c || !c->manager()) return std::nullopt;
  c->manager()->Socket().Emit(event, std::move(args), [box](Json ack) { box->Set(std::move(ack)); });
  if (!env->TickUntil([&] { return box->Calls() > 0; }, 5s)) return std::nullopt;
  return box->result();
}

std::optional<KestrelRequest> BackendServerTest::Http(Kestrel& k, const std::function<void(RequestCallback)>& send,
                                                      std::chrono::milliseconds timeout) {
  std::optional<KestrelRequest> got;
  send([&](const KestrelRequest& r) { got = r; });
  env->TickUntil([&] { return got.has_value(); }, timeout);
  return got;
}

}  // namespace Loom::Kestrel::testing
