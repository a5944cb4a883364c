// Advertising: the three kinds of ad the game can show — a banner, a full-screen interstitial and
// a rewarded video — behind a small interface of our own, so the game never calls an SDK
// directly. Phones plug in the advertising SDK. The desktop has none: the game installs
// DesktopAds (engine/ui), which draws clearly marked test ads; without any, every load fails
// with a log line ("no advertising service"), so the game goes on without ads.
//
// Every callback runs on the main thread, in the frame loop. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// A banner: a smart banner (the screen's width) at a preset position, or a custom size at a
// custom place (density-independent units, y from the top of the screen).
struct BannerPlacement {
  bool custom = false;
  AdPosition position = AdPosition::Bottom;
  int width = 0, height = 0, x = 0, y = 0;
};

class IBannerView {
 public:
  virtual ~IBannerView() = default;
  std::function<void()> onLoaded;
  std::function<void(const std::string& error)> onFailedToLoad;
  virtual void Load() = 0;  // a default request, no targeting
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsShown() const = 0;
};

class IInterstitialAd {
 public:
  virtual ~IInterstitialAd() = default;
  std::function<void()> onClosed;
  virtual void Load() = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

// The one rewarded-video instance of the service.
class IRewardedVideo {
 public:
  virtual ~IRewardedVideo() = default;
  std::function<void()> onLoaded, onOpening, onStarted, onRewarded, onClosed, onLeaving;
  std::function<void(const std::string& error)> onFailedToLoad;
  virtual void Load(const std::string& unitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

class IAdsService {
 public:
  virtual ~IAdsService() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual std::unique_ptr<IBannerView> CreateBanner(const std::string& unitId, const BannerPlacement& where) = 0;
  virtual std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
  virtual IRewardedVideo& Rewarded() = 0;
};

// No ads at all: every load fails (once per kind in the log).
class NoAdsService final : public IAdsService {
 public:
  NoAdsService();
  ~NoAdsService() override;
  void Initialize(const std::string& appId) override;
  std::unique_ptr<IBannerView> CreateBanner(const std::string& unitId, const BannerPlacement& where) override;
  std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string& unitId) override;
  IRewardedVideo& Rewarded() override;

 private:
  std::unique_ptr<IRewardedVideo> rewarded_;
};

class Ads {
 public:
  static IAdsService& Get();
  static void Use(std::unique_ptr<IAdsService> impl);  // nullptr: no ads again
};

}  // namespace engine
