// AdmobAdsSystem: the game's ads through the advertising service (engine::Ads). A banner that
// stays up (rebuilt for a fresh ad when it was hidden longer than `bannerPeriod`, retried every
// 0.2 s while it fails to load), an interstitial that is always loaded or loading (reloaded
// after each close) and shown as soon as it is ready, and the rewarded video whose outcomes run
// the designer's event lists — the reward itself is what `RewardedGiveRewardEvent` is bound to.
// The application and unit ids are settings of the scene. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/event_list.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/platform/ads.h"
#include "engine/time/routine.h"
#include "engine/ui/rect_transform.h"
#include "monetisation/ads_system.h"

namespace Loom::Rewards {

class AdmobAdsSystem : public AdsSystem {
  DRESSUP_COMPONENT(AdmobAdsSystem, AdsSystem)

 public:
  engine::AdPosition bannerPosition = engine::AdPosition::Bottom;
  engine::Handle<engine::RectTransform> bannerRect;
  std::string appId;
  std::string BannerUnitId = "none", InterstitialUnitId = "none", RewardedUnitId = "none";
  engine::EventList RewardedLoaded, RewardedLoadFail, RewardedOpening, RewardedStarted, RewardedGiveRewardEvent,
      RewardedClosed, RewardedLeaving;
  bool ShowBannerOnStart = true;
  float bannerPeriod = 30;

  void Show(const std::string& type) override;
  void Hide(const std::string& type) override;

  static float px2dp(float px);
  // A screen-overlay rectangle in screen pixels (centred pivot assumed).
  static engine::Rect RectToScreenSpace(const engine::RectTransform& t);

  bool bannerLoaded() const { return bannerLoaded_; }
  float bannerHidingTime() const { return bannerHidingTime_; }
  engine::IBannerView* bannerView() const { return bannerView_.get(); }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<AdmobAdsSystem>& t);

 private:
  void LoadBanner();
  void LoadInterstitial();
  void LoadRewarded();
  void HookRewarded();
  engine::Routine RetryBanner();
  engine::Routine ShowWhenLoaded(bool rewarded);

  std::unique_ptr<engine::IBannerView> bannerView_;
  std::unique_ptr<engine::IInterstitialAd> interstitial_;
  bool bannerLoaded_ = false;
  float bannerHidingTime_ = 0;
  bool hooked_ = false;
};

}  // namespace Loom::Rewards
