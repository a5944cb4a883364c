// Test fixture for variables: types registered, a throwaway data folder and preferences, no
// live database, empty registries, and a helper that makes an enabled value asset.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "db/database.h"
#include "db/file_database_source.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "vars/register_types.h"
#include "vars/v_boolean_value.h"
#include "vars/v_color_value.h"
#include "vars/v_float_value.h"
#include "vars/v_string_value.h"
#include "vars/v_vector3_value.h"

namespace Loom::VAR::testing {

class VarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterVarsTypes();
    static int counter = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("vars_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    engine::DataFolder::Set(folder_);
    engine::Preferences::Use(std::make_unique<engine::TestPreferences>());
    DB::Database::instance.reset();
    DB::Database::sources() = {std::make_shared<DB::FileDatabaseSource>("/database.json")};
    DB::Database::onReset.Clear();
  }
  void TearDown() override {
    assets_.clear();
    DB::Database::instance.reset();
    DB::Database::onReset.Clear();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // An asset as the asset store would make it: named, flagged, then enabled.
  template <class T>
  T* Make(const std::string& name, bool store = true) {
    auto a = std::make_unique<T>();
    a->setName(name);
    a->storeInDatabase = store;
    a->OnEnable();
    T* raw = a.get();
    assets_.push_back(std::move(a));
    return raw;
  }

  std::filesystem::path folder_;
  std::vector<std::unique_ptr<engine::Object>> assets_;
};

}  // namespace Loom::VAR::testing
