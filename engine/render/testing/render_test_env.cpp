// Start-up for the drawing tests: the drawing types beside the engine's (RegisterRenderTypes
// registers the engine's first, so the order of the two environments does not matter).
#include <gtest/gtest.h>

#include "engine/render/register_types.h"

namespace {
class RenderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { engine::RegisterRenderTypes(); }
};
const auto* env = ::testing::AddGlobalTestEnvironment(new RenderEnvironment);
}  // namespace
