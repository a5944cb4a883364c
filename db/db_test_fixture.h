// Test fixture for the database: a fresh data folder, in-memory preferences, no live
// instance, the default source list rebuilt, no event subscribers and no value hooks.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "db/database.h"
#include "db/file_database_source.h"
#include "db/test_types.h"
#include "db/value_map_bridge.h"
#include "engine/platform/captured_log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"

namespace Loom::DB::testing {

// The database state reset here is static and shared by the whole process, so it is cleared both
// before and after each test.
class DatabaseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    static std::atomic<int> counter{0};
    // The process id separates test programs running in parallel, and the counter separates tests
    // within one process.
    folder_ = std::filesystem::temp_directory_path() /
              ("db_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(folder_);
    // Must precede ResetDatabaseState, because FileDatabaseSource builds its path from the data
    // folder in its constructor.
    engine::DataFolder::Set(folder_);
    engine::Preferences::Use(std::make_unique<engine::TestPreferences>());
    ResetDatabaseState();
  }
  void TearDown() override {
    ResetDatabaseState();
    engine::Preferences::Use(std::make_unique<engine::TestPreferences>());
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing.
    std::filesystem::remove_all(folder_, ec);
  }

  // Leaves files on disk alone, so a test can call it midway and still find its saves.
  static void ResetDatabaseState() {
    Database::instance.reset();
    Database::sources() = {std::make_shared<FileDatabaseSource>("/database.json")};
    Database::onLoad.Clear();
    Database::onSave.Clear();
    Database::beforeSave.Clear();
    Database::beforeReset.Clear();
    Database::onReset.Clear();
    ValueMapBridge::Install({});
  }

  std::string File(const std::string& name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

}  // namespace Loom::DB::testing
