// The dress-up screen online: it connects to the backend named by the run's setting, shows the
// connection in its indicator, keeps playing while the server is away and comes back online
// when it returns.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/runner.h"
#include "backend/backend_address.h"
#include "backend/kestrel_hl.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/net/testing/log_capture.h"
#include "engine/net/testing/server_process.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/secret_storage.h"
#include "engine/testing/game_process.h"

namespace {

namespace fs = std::filesystem;
using engine::net::testing::ServerProcess;
using namespace std::chrono_literals;

class OnlineScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ServerProcess::Available()) GTEST_SKIP() << "node or the reference server is missing";
    dressup::RegisterAllTypes();
    engine::MainThread::Capture();
    folder_ = fs::temp_directory_path() / ("dressup-online-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    engine::DataFolder::Set(folder_);
    engine::SecretStorage::Use(std::make_unique<engine::TestSecretStorage>());
    ASSERT_TRUE(server_.Start()) << server_.Error();
    Loom::Kestrel::BackendAddress::Override("http://127.0.0.1:" + std::to_string(server_.Port()));
  }
  void TearDown() override {
    Loom::Kestrel::BackendAddress::Override("");
    engine::SecretStorage::Use(nullptr);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Runs frames (real time passes between them, as in a window) until `done` holds.
  bool FramesUntil(engine::Scene& scene, const std::function<bool()>& done, std::chrono::seconds limit = 15s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      scene.Tick(1.0 / 60);
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  ServerProcess server_{{"--test-mode"}};
  fs::path folder_;
};

TEST_F(OnlineScreen, IndicatorFollowsTheConnectionAndThePlayGoesOnOffline) {
  engine::Scene scene("dressup");
  engine::ScopedScene use(scene);
  engine::SceneLoader::Load(scene, "dressup");
  engine::GameObject* online = scene.Find("Canvas/Connection/Online");
  engine::GameObject* offline = scene.Find("Canvas/Connection/Offline");
  ASSERT_TRUE(online && offline);
  auto* session = scene.Find("Backend")->GetComponent<Loom::Kestrel::KestrelHL>();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->httpURL, "http://127.0.0.1:" + std::to_string(server_.Port()));  // the setting wins

  // The social screens' waiting signs say when the server is away (requests are sent again
  // until it is back), and only then.
  engine::GameObject* waitingHint = scene.Find("Canvas/Social/Screens/Scoreboards/Loading/Offline");
  ASSERT_NE(waitingHint, nullptr);
  auto isOnline = [&] { return online->activeSelf() && !offline->activeSelf() && !waitingHint->activeSelf(); };
  auto isOffline = [&] { return !online->activeSelf() && offline->activeSelf() && waitingHint->activeSelf(); };
  ASSERT_TRUE(FramesUntil(scene, isOnline)) << server_.Output();

  server_.Kill();
  ASSERT_TRUE(FramesUntil(scene, isOffline));
  // Offline the screen still plays: frames go on without errors from the backend.
  engine::net::testing::LogCapture log;
  for (int i = 0; i < 30; ++i) scene.Tick(1.0 / 60);
  EXPECT_EQ(log.Count(engine::LogType::Error, ""), 0);

  ASSERT_TRUE(server_.Start(server_.Port())) << server_.Error();
  EXPECT_TRUE(FramesUntil(scene, isOnline, 20s)) << "no reconnection";
  scene.SendApplicationQuit();
}

// The notice asks the player to update when the backend's newest data version is not the one
// of her saved data, and stays away when they agree; "Later" puts it away. The built game runs
// it (the saved data is read once per process).
TEST_F(OnlineScreen, UpdateNoticeShowsWhenTheServersDataVersionDiffers) {
  struct Case {
    const char* save;  // database.json written before the start, or none
    bool shown;
  };
  for (const Case& c : {Case{nullptr, false}, Case{R"({"version": 5})", true}}) {
    SCOPED_TRACE(c.save ? c.save : "a first start");
    const fs::path data = folder_ / (c.save ? "newer" : "first");
    fs::create_directories(data);
    if (c.save) std::ofstream(data / "database.json") << c.save;
    auto run = engine::testing::RunGameScript(
        DRESSUP_BINARY, "--scene dressup --data " + data.string() + " --backend http://127.0.0.1:" + std::to_string(server_.Port()),
        "waitreal 3\nframes 2\ndump Canvas/UpdatePanel\nclick Canvas/UpdatePanel/Face/Later\nframes 1\n"
        "dump Canvas/UpdatePanel\n",
        data / "update.script");
    ASSERT_EQ(run.code, 0) << run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0);
    EXPECT_NE(run.out.find("Kestrel GET : /games/dress-game/settings/"), std::string::npos) << "the game asked";
    std::vector<bool> shown;
    for (auto at = run.out.find("[dump] {\"name\":\"UpdatePanel\""); at != std::string::npos;
         at = run.out.find("[dump] {\"name\":\"UpdatePanel\"", at + 1))
      shown.push_back(run.out.compare(run.out.find("\"activeSelf\":", at) + 13, 4, "true") == 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], c.shown);
    EXPECT_FALSE(shown[1]) << "Later puts the notice away";
  }
}

TEST_F(OnlineScreen, StartsOfflineWhenTheServerIsDown) {
  server_.Kill();
  engine::Scene scene("dressup");
  engine::ScopedScene use(scene);
  engine::net::testing::LogCapture log;
  engine::SceneLoader::Load(scene, "dressup");
  for (int i = 0; i < 60; ++i) {
    scene.Tick(1.0 / 60);
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_TRUE(scene.Find("Canvas/Connection/Offline")->activeSelf());
  EXPECT_FALSE(scene.Find("Canvas/Connection/Online")->activeSelf());
  EXPECT_EQ(log.Count(engine::LogType::Error, ""), 0);
  EXPECT_GE(log.Count(engine::LogType::Warning, "could not connect"), 1);
  scene.SendApplicationQuit();
}

}  // namespace
