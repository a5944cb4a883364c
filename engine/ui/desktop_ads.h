// DesktopAds: the advertising service of the desktop build. No real ads exist here, so it draws
// clearly marked test ads on a canvas of its own above the game:
//   banner        a strip labelled "TEST AD · banner" where the banner would be;
//   interstitial  a full-screen panel whose "Close" button appears after `closeDelay` seconds;
//   rewarded      a full-screen countdown; at zero the reward is earned and it closes, "Close"
//                 before that ends it without a reward.
// With `fill` off every load fails ("no fill"), as when the network has no ad to give. Times are
// unscaled game time, so a paused game still counts down and the headless runner's `wait`
// drives them. The panels are "DesktopAds/Banner", "DesktopAds/Interstitial/Close" and
// "DesktopAds/Rewarded/Close", for scripts. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/ads.h"

namespace engine {

class DesktopAds final : public IAdsService {
 public:
  struct Settings {
    bool fill = true;
    float closeDelay = 2;       // seconds before an interstitial can be closed
    float rewardedSeconds = 5;  // length of the rewarded "video"
  };

  explicit DesktopAds(Settings settings);
  DesktopAds() : DesktopAds(Settings{}) {}
  ~DesktopAds() override;

  void Initialize(const std::string& appId) override;
  std::unique_ptr<IBannerView> CreateBanner(const std::string& unitId, const BannerPlacement& where) override;
  std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string& unitId) override;
  IRewardedVideo& Rewarded() override;

  const Settings& settings() const { return settings_; }

 private:
  Settings settings_;
  std::unique_ptr<IRewardedVideo> rewarded_;
};

}  // namespace engine
