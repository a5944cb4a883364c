/*
 * Holds one reference to the active ads component and the list of switched-off kinds, both in
 * function-local statics shared by the whole program. Show and Hide on a plain base component are
 * passed on to the registered one, while Disable and Enable just edit the list. Forwarding does
 * not consult that list.
 */
#include "monetisation/ads_system.h"

#include <algorithm>

#include "engine/core/handle.h"
#include "engine/log/log.h"

namespace Loom::Rewards {

namespace {
engine::Handle<AdsSystem>& Slot() {
  static engine::Handle<AdsSystem> slot;
  return slot;
}
}  // namespace

AdsSystem* AdsSystem::Instance() { return Slot().get(); }
void AdsSystem::SetInstance(AdsSystem* ads) { Slot() = engine::Handle<AdsSystem>(ads); }

std::vector<std::string>& AdsSystem::isDisabled() {
  static std::vector<std::string> kinds;
  return kinds;
}

bool AdsSystem::isDisable(const std::string& type) {
  const auto& k = isDisabled();
  return std::find(k.begin(), k.end(), type) != k.end();
}

// The base forwards to the active implementation (a scene may call any AdsSystem component).
void AdsSystem::Show(const std::string& type) {
  AdsSystem* ads = Instance();
  // Without the `ads != this` test, a plain AdsSystem registered as the instance would call its
  // own Show forever.
  if (ads && ads != this) ads->Show(type);
  else if (!ads) engine::Log::Warning("#ADMOB : no ads system for Show " + type);
}

void AdsSystem::Hide(const std::string& type) {
  AdsSystem* ads = Instance();
  if (ads && ads != this) ads->Hide(type);
}

void AdsSystem::Disable(const std::string& type) {
  // A kind is listed once however often it is disabled.
  if (!isDisable(type)) isDisabled().push_back(type);
}

void AdsSystem::Enable(const std::string& type) { std::erase(isDisabled(), type); }

void AdsSystem::Reflect(engine::TypeBuilder<AdsSystem>& t) {
  t.Method("Show", &AdsSystem::Show).Method("Hide", &AdsSystem::Hide).Method("Disable", &AdsSystem::Disable).Method("Enable", &AdsSystem::Enable);
}

}  // namespace Loom::Rewards
