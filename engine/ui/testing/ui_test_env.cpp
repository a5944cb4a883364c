// Start-up for the screen-layout tests: the drawing types, then ours.
#include <gtest/gtest.h>

#include "engine/ui/register_types.h"

namespace {
class UiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { engine::RegisterUiTypes(); }
};
const auto* env = ::testing::AddGlobalTestEnvironment(new UiEnvironment);
}  // namespace
