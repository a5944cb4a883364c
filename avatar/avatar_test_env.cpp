// Registers every type the avatar builds on, then the avatar's own, once per test binary.
#include <gtest/gtest.h>

#include "avatar/register_types.h"
#include "db/register_types.h"
#include "engine/core/register_types.h"
#if AVATAR_HAS_RENDER
#include "engine/render/register_types.h"
#endif
#if AVATAR_HAS_PICKER
#include "engine/ui/register_types.h"
#endif
#if AVATAR_HAS_COLOR
#include "vars/register_types.h"
#endif
#if AVATAR_HAS_EVENTS
#include "events/register_types.h"
#endif
#if AVATAR_HAS_MARKET && __has_include("market/register_types.h")
#include "market/register_types.h"
// Set only if the flag is on and the header exists, so the call in SetUp is compiled exactly when
// its declaration was included.
#define AVATAR_TEST_MARKET_TYPES 1
#endif

namespace {
class AvatarEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Engine types go first and the avatar's last, after the layers it builds on; keep new layers
    // between them.
    engine::RegisterEngineTypes();
#if AVATAR_HAS_RENDER
    engine::RegisterRenderTypes();
#endif
#if AVATAR_HAS_PICKER
    engine::RegisterUiTypes();
#endif
    Loom::DB::RegisterDbTypes();
#if AVATAR_HAS_COLOR
    Loom::VAR::RegisterVarsTypes();
#endif
#if AVATAR_HAS_EVENTS
    Loom::GMES::RegisterEventsTypes();
#endif
#if AVATAR_TEST_MARKET_TYPES
    Loom::MKT::RegisterMarketTypes();
#endif
    Loom::Avatar::RegisterAvatarTypes();
  }
};
// Initialised before main, so the environment is in place when the tests start. GoogleTest takes
// ownership and deletes it.
const auto* env = ::testing::AddGlobalTestEnvironment(new AvatarEnvironment);
}  // namespace
