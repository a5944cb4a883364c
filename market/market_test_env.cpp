// Registers the market model's types once for the whole test binary.
#include <gtest/gtest.h>

#include "market/register_types.h"

namespace {
class MarketEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Loom::MKT::RegisterMarketTypes(); }
};
const auto* env = ::testing::AddGlobalTestEnvironment(new MarketEnvironment);
}  // namespace
