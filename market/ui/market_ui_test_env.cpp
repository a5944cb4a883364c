// Registers the UI layer, the market model and the market screens once for the test binary.
#include <gtest/gtest.h>

#include "engine/ui/register_types.h"
#ifdef MKT_WITH_VARS
#include "vars/register_types.h"
#endif
#include "market/ui/register_types.h"

namespace {
class MarketUiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    engine::RegisterUiTypes();
#ifdef MKT_WITH_VARS
    Loom::VAR::RegisterVarsTypes();
#endif
    Loom::MKT::RegisterMarketUiTypes();
  }
};
const auto* env = ::testing::AddGlobalTestEnvironment(new MarketUiEnvironment);
}  // namespace
