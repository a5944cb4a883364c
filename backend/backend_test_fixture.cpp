/*
 * Runs backend tests against real server processes. Suite set-up starts one node, or two when a
 * PostgreSQL address and a Redis address are in the environment, and the nodes stay for the whole
 * suite while each test gets a new scene and log capture. Clients are wired to the nodes in
 * rotation. Waiting means ticking the scene on the test's thread, so work that needs the frame
 * loop goes on meanwhile. A failed start is kept as text and reported by SetUp.
 */
#include "backend/backend_test_fixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

// Replaces process-wide state that an earlier test may have left behind. scoped_ can take scene
// because scene is declared first and so is constructed first.
BackendScene::BackendScene() : scoped_(scene) {
  RegisterBackendTypes();
  engine::MainThread::Capture();
  engine::DataFolder::UseTemporary();
  auto s = std::make_unique<engine::TestSecretStorage>();
  // Taken before the move, because the unique_ptr is empty afterwards and tests still need to
  // reach the storage.
  secrets = s.get();
  engine::SecretStorage::Use(std::move(s));
  DB::Database::instance.reset();
  DB::Database::sources() = {std::make_shared<DB::FileDatabaseSource>("/database.json")};
  KestrelImageLoader::cache().clear();
  Kestrel::InstanceLast = nullptr;
}

// Members are destroyed after this body, so the main-thread queue is drained while the scene still
// exists.
BackendScene::~BackendScene() {
  KestrelImageLoader::cache().clear();
  DB::Database::instance.reset();
  engine::MainThread::Drain();
}

// The condition is tested before the clock, so one that already holds returns true without a tick.
// The timeout counts real time, while each round advances the scene by 1/60 s and sleeps 2 ms: 60
// rounds make one scene second but may take little more than 0.12 s.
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
std::vector<ServerProcess*> BackendServerTest::nodes_;
std::string BackendServerTest::startError_;

namespace {

std::string Env(const char* name) {
  const char* v = getenv(name);
  return v ? v : "";
}

// A new empty database in the PostgreSQL of `adminUrl` (through psql); its URL, or empty with
// `error` set.
std::string CreateDatabase(const std::string& adminUrl, std::string& error) {
  // The process id keeps parallel test runs apart and the counter keeps suites of one run apart:
  // process 4711 makes cpp4711_1, then cpp4711_2.
  static int made = 0;
  const std::string name = "cpp" + std::to_string(getpid()) + "_" + std::to_string(++made);
  const std::string sql = "CREATE DATABASE " + name;
  const pid_t pid = fork();
  if (pid == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    // Only standard output is silenced; psql's error messages still appear in the test output.
    if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
    execlp("psql", "psql", "-q", "-X", "-v", "ON_ERROR_STOP=1", adminUrl.c_str(), "-c", sql.c_str(),
           static_cast<char*>(nullptr));
    // Reached only when execlp fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent, and the non-zero status makes the check below report the failure.
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "psql could not create database " + name + " under " + adminUrl;
    return "";
  }
  return adminUrl.substr(0, adminUrl.rfind('/') + 1) + name;
}

std::string HttpOf(const ServerProcess& s) { return "http://127.0.0.1:" + std::to_string(s.Port()); }
std::string SocketOf(const ServerProcess& s) { return "ws://127.0.0.1:" + std::to_string(s.Port()); }

}  // namespace

// A failure here leaves server_ null and the reason in startError_, which SetUp turns into a
// failed assertion for each test. A missing server script sets no error, because SetUp skips the
// test in that case.
void BackendServerTest::SetUpTestSuite() {
  if (!ServerProcess::Available()) return;
  std::vector<std::string> args = {"--test-mode", "--dev"};
  std::size_t count = 1;
  if (const std::string pg = Env("DRESSUP_TEST_PG"); !pg.empty()) {
    const std::string redis = Env("DRESSUP_TEST_REDIS");
    if (redis.empty()) {
      startError_ = "DRESSUP_TEST_PG is set but DRESSUP_TEST_REDIS is not";
      return;
    }
    const std::string db = CreateDatabase(pg, startError_);
    if (db.empty()) return;
    args.insert(args.end(), {"--store", db, "--redis", redis});
    count = 2;
  }
  for (std::size_t i = 0; i < count; ++i) {
    auto* node = new ServerProcess(args);
    if (!node->Start()) {
      // The error text must be read before the node is deleted.
      startError_ = "node " + std::to_string(i + 1) + ": " + node->Error();
      delete node;
      // The failed node is not in nodes_ yet, so this frees just the nodes started before it.
      TearDownTestSuite();
      return;
    }
    nodes_.push_back(node);
  }
  server_ = nodes_.front();
}

// Also called from a failed set-up. Emptying the list and the pointer makes GoogleTest's own later
// call do nothing.
void BackendServerTest::TearDownTestSuite() {
  for (ServerProcess* node : nodes_) delete node;
  nodes_.clear();
  server_ = nullptr;
}

void BackendServerTest::SetUp() {
  if (!ServerProcess::Available()) {
    GTEST_SKIP() << ServerProcess::ScriptPath() << " is not there";
  }
  ASSERT_TRUE(server_) << "the server did not start: " << startError_;
  // Nodes outlive single tests, so one that an earlier test stopped is started again before this
  // test uses it.
  for (ServerProcess* node : nodes_) {
    if (!node->Running()) {
      ASSERT_TRUE(node->Restart()) << node->Error();
    }
  }
  nextNode_ = 0;
  log = std::make_unique<engine::net::testing::LogCapture>();
  env = std::make_unique<BackendScene>();
}

void BackendServerTest::TearDown() {
  // The scene goes before the log, so what clients log while closing is still captured. The
  // members' own destruction order would end the capture first.
  env.reset();
  log.reset();
}

std::string BackendServerTest::SocketUrl() { return SocketOf(*server_); }
// With two nodes 1 % 2 picks the second; with one node 1 % 1 is 0, the only one.
std::string BackendServerTest::HttpUrl() { return HttpOf(*nodes_[1 % nodes_.size()]); }

std::string BackendServerTest::ServerOutput() {
  std::string all;
  for (const ServerProcess* node : nodes_) all += node->Output();
  return all;
}

engine::GameObject* BackendServerTest::MakeObject(const std::string& name, bool hidden) {
  auto* o = engine::GameObject::Create(name);
  if (hidden) o->SetActive(false);
  return o;
}

// Has to run before the object is activated, because Kestrel::Awake opens the connection from
// these fields. MakeClient therefore creates the object hidden.
void BackendServerTest::Wire(engine::GameObject* o, Kestrel* k, float ackSeconds) {
  auto* c = o->AddComponent<KestrelConnection>();
  const std::size_t node = nextNode_++ % nodes_.size();
  c->url = SocketOf(*nodes_[node]);
  // Begins with the node after this client's own and wraps round: from index 1 of 2, i = 1 gives
  // (1 + 1) % 2 = 0.
  for (std::size_t i = 1; i < nodes_.size(); ++i) c->fallbackUrls += SocketOf(*nodes_[(node + i) % nodes_.size()]) + " ";
  c->reconnectDelay = 0.05f;
  c->reconnectDelayMax = 0.2f;
  c->reconnectJitter = 0;
  c->ackExpirationTime = ackSeconds;
  k->socket = c;
  k->httpURL = HttpUrl();
  for (const ServerProcess* other : nodes_)
    if (HttpOf(*other) != k->httpURL) k->fallbackHttpURLs += HttpOf(*other) + " ";
}

// Emits on the socket directly, past Kestrel's decoding, so the result is the raw acknowledgement.
// An empty result means there was no connection or no answer within 5 s.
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
