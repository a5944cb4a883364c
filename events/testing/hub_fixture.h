// Test fixture for the event hub: a current scene, a fresh data folder and database, test
// doubles for the device, share sheet and gallery, game time at 0, full volume, and a log
// recorder. MakeHub builds a hub whose settings are applied before it wakes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/file_database_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/device.h"
#include "engine/platform/gallery.h"
#include "engine/platform/share.h"
#include "engine/render/audio_listener.h"
#include "engine/render/quality_settings.h"
#include "engine/time/time.h"
#include "events/game_manager.h"
#include "events/parameter_catchers.h"

namespace Loom::GMES::testing {

// Every log line while it lives, in order.
class LogRecorder {
 public:
  LogRecorder() {
    id_ = engine::Log::SubscribeThreaded([this](const engine::LogMessage& m) {
      std::lock_guard lock(mutex_);
      lines_.push_back(m);
    });
  }
  ~LogRecorder() { engine::Log::Unsubscribe(id_); }
  std::vector<engine::LogMessage> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // The texts after `prefix` of the lines that start with it ("FireEvent : " gives bullets).
  std::vector<std::string> After(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& m : lines())
      if (m.text.rfind(prefix, 0) == 0) out.push_back(m.text.substr(prefix.size()));
    return out;
  }
  bool Has(engine::LogType type, const std::string& text) const {
    for (const auto& m : lines())
      if (m.type == type && m.text == text) return true;
    return false;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<engine::LogMessage> lines_;
  engine::Log::SubscriptionId id_ = 0;
};

class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("events_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(folder_);
    engine::DataFolder::Set(folder_);
    ResetDatabase();
    auto device = std::make_unique<engine::TestDevice>();
    device_ = device.get();
    engine::Device::Use(std::move(device));
    auto share = std::make_unique<engine::TestShareSheet>();
    share_ = share.get();
    engine::ShareSheet::Use(std::move(share));
    auto gallery = std::make_unique<engine::TestGallery>();
    gallery_ = gallery.get();
    engine::Gallery::Use(std::move(gallery));
    engine::Time::Reset();
    engine::AudioListener::SetVolume(1);
    ParameterCatchers::Install(nullptr);
  }
  void TearDown() override {
    ResetDatabase();
    engine::Device::Use(nullptr);
    engine::ShareSheet::Use(nullptr);
    engine::Gallery::Use(nullptr);
    engine::Time::Reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  static void ResetDatabase() {
    Loom::DB::Database::instance.reset();
    Loom::DB::Database::sources() = {std::make_shared<Loom::DB::FileDatabaseSource>("/database.json")};
    Loom::DB::Database::onLoad.Clear();
    Loom::DB::Database::onSave.Clear();
    Loom::DB::Database::beforeReset.Clear();
    Loom::DB::Database::onReset.Clear();
  }

  engine::Scene& scene() { return *scene_; }

  // A hub on a new root object; `configure` runs before it wakes. The console stays off
  // unless asked for, so tests do not depend on the template.
  GameManager* MakeHub(const std::function<void(GameManager&)>& configure = {}, const std::string& name = "Hub") {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->SetActive(false);
    auto* hub = o->AddComponent<GameManager>();
    hub->consoleEnabled = false;
    if (configure) configure(*hub);
    o->SetActive(true);
    return hub;
  }
  // An event object at `path` below `parent` (each level created when missing).
  static engine::GameObject* EventObject(engine::GameObject& parent, const std::string& path) {
    engine::GameObject* at = &parent;
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t slash = path.find('/', start);
      std::string level = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      engine::GameObject* next = at->Find(level);
      if (!next) next = engine::GameObject::Create(level, at);
      at = next;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return at;
  }
  // Frames of `seconds` each.
  void Frames(int n, double seconds = 1.0 / 60) {
    for (int i = 0; i < n; ++i) scene().Tick(seconds);
  }

  std::filesystem::path folder_;
  std::unique_ptr<engine::Scene> scene_ = std::make_unique<engine::Scene>("events-test");
  engine::ScopedScene use_{*scene_};
  engine::TestDevice* device_ = nullptr;
  engine::TestShareSheet* share_ = nullptr;
  engine::TestGallery* gallery_ = nullptr;
  LogRecorder log_;
};

}  // namespace Loom::GMES::testing
