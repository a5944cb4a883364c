// Start-up shared by every test binary: types registered once, a throwaway data folder,
// and quiet stack capture (tests compare log texts, not stacks).
#include <gtest/gtest.h>

#include "engine/core/register_types.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"

namespace {
class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    engine::Log::SetCaptureStacks(false);
    engine::RegisterEngineTypes();
    engine::DataFolder::UseTemporary();
  }
};
const auto* env = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);
}  // namespace
