#include "engine/platform/ads.h"

#include "engine/log/log.h"
#include "engine/platform/service_slot.h"

namespace engine {

namespace {
ServiceSlot<IAdsService, NoAdsService>& Slot() {
  static ServiceSlot<IAdsService, NoAdsService> slot;
  return slot;
}

constexpr const char* kNoAds = "no advertising service";

class NoBanner final : public IBannerView {
 public:
  void Load() override {
    // Runs inside Load itself, so the handler must be set before the call; an unset one is
    // skipped.
    if (onFailedToLoad) onFailedToLoad(kNoAds);
  }
  void Show() override {}
  void Hide() override {}
  bool IsShown() const override { return false; }
};

class NoInterstitial final : public IInterstitialAd {
 public:
  // This interface has no failure callback, so callers learn the outcome only from IsLoaded.
  void Load() override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
};

class NoRewarded final : public IRewardedVideo {
 public:
  void Load(const std::string&) override {
    if (onFailedToLoad) onFailedToLoad(kNoAds);
  }
  bool IsLoaded() const override { return false; }
  void Show() override {}
};
}  // namespace

NoAdsService::NoAdsService() : rewarded_(std::make_unique<NoRewarded>()) {}
NoAdsService::~NoAdsService() = default;

void NoAdsService::Initialize(const std::string&) { Log::Info("Ads : no advertising service on this build; no ads are shown"); }
std::unique_ptr<IBannerView> NoAdsService::CreateBanner(const std::string&, const BannerPlacement&) {
  return std::make_unique<NoBanner>();
}
std::unique_ptr<IInterstitialAd> NoAdsService::CreateInterstitial(const std::string&) {
  return std::make_unique<NoInterstitial>();
}
// The reference is valid only as long as this service lives.
IRewardedVideo& NoAdsService::Rewarded() { return *rewarded_; }

IAdsService& Ads::Get() { return Slot().Get(); }
void Ads::Use(std::unique_ptr<IAdsService> impl) { Slot().Use(std::move(impl)); }

}  // namespace engine
