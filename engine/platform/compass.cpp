#include "engine/platform/compass.h"

#include "engine/log/log.h"
#include "engine/platform/service_slot.h"

namespace engine {

namespace {
ServiceSlot<ICompass, FixedCompass>& Slot() {
  static ServiceSlot<ICompass, FixedCompass> slot;
  return slot;
}
}  // namespace

void FixedCompass::SetEnabled(bool on) {
  // Only the first switch-on logs; turning it off and on again stays quiet.
  if (on && !told_) {
    told_ = true;
    Log::Info("Compass : no compass on this device; the heading stays fixed");
  }
  enabled_ = on;
}

ICompass& Compass::Get() { return Slot().Get(); }
void Compass::Use(std::unique_ptr<ICompass> impl) { Slot().Use(std::move(impl)); }

}  // namespace engine
