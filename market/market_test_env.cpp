// Registers the market model's types once for the whole test binary.
#ifdef MKT_WITH_VARS
#include "vars/register_types.h"
#endif
#ifdef MKT_WITH_LANG
#include "lang/register_types.h"
#endif
#include <gtest/gtest.h>

#include "market/register_types.h"

namespace {
class MarketEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
#ifdef MKT_WITH_VARS
    Loom::VAR::RegisterVarsTypes();  // grants can take a float variable
#endif
#ifdef MKT_WITH_LANG
    Loom::DIL::RegisterLangTypes();  // names are translated through the language system
#endif
    Loom::MKT::RegisterMarketTypes();
  }
};
const auto* env = ::testing::AddGlobalTestEnvironment(new MarketEnvironment);
}  // namespace
