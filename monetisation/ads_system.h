// AdsSystem: what screens call to show or hide an ad by kind name ("banner", "interstitial",
// "rewarded"), and the list of kinds switched off for this launch (Disable/Enable, from event
// lists; not stored). AdmobAdsSystem is the implementation. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace Loom::Rewards {

class AdsSystem : public engine::Component {
  DRESSUP_COMPONENT(AdsSystem, engine::Component)

 public:
  static AdsSystem* Instance();
  static std::vector<std::string>& isDisabled();
  static bool isDisable(const std::string& type);

  virtual void Show(const std::string& type);
  virtual void Hide(const std::string& type);
  virtual void Disable(const std::string& type);
  virtual void Enable(const std::string& type);

  static void Reflect(engine::TypeBuilder<AdsSystem>& t);

 protected:
  static void SetInstance(AdsSystem* ads);
};

}  // namespace Loom::Rewards
