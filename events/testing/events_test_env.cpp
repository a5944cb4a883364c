// Start-up for the event-system tests: the drawing module's, the database's and our types.
#include <gtest/gtest.h>

#include "db/register_types.h"
#include "engine/log/log.h"
#include "engine/render/register_types.h"
#ifdef DRESSUP_EVENTS_WITH_UI
#include "engine/ui/register_types.h"
#endif
#include "events/register_types.h"
#include "events/testing/test_types.h"

namespace {
class EventsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    engine::Log::SetCaptureStacks(false);
    engine::RegisterRenderTypes();
#ifdef DRESSUP_EVENTS_WITH_UI
    engine::RegisterUiTypes();
#endif
    // The event types come after the engine's, drawing and database types, the order
    // RegisterEventsTypes asks for.
    Loom::DB::RegisterDbTypes();
    Loom::GMES::RegisterEventsTypes();
    Loom::GMES::testing::RegisterTestTypes();
  }
};
// This initializer runs before main, so the environment is in place when the tests start.
// googletest owns the object and deletes it.
const auto* env = ::testing::AddGlobalTestEnvironment(new EventsEnvironment);
}  // namespace
