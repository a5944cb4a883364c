/*
 * Drives a banner, an interstitial and a rewarded video through the engine's ad service. Start
 * initializes the service before it creates and loads the ads. Show acts on the banner at once,
 * but for the other two it starts a coroutine that waits until the ad is loaded. This component
 * owns its banner and interstitial, while the video is the service's shared object, whose
 * callbacks are passed on to the event lists here. Those callbacks hold a handle, so they do
 * nothing once the component is gone.
 */
#include "monetisation/admob_ads_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/time/time.h"

namespace Loom::Rewards {

namespace {
float Now() { return static_cast<float>(engine::Time::time()); }
}  // namespace

// 160 dpi is the density at which one dp equals one pixel; at 320 dpi, 100 px are 50 dp.
float AdmobAdsSystem::px2dp(float px) { return px / (engine::Screen::dpi() / 160); }

// Takes the position as the middle of the rectangle, so the area needs a centred pivot. A 200 x 50
// rectangle at scale 2 and position (400, 100) gives x 200, y 50, width 400, height 100.
engine::Rect AdmobAdsSystem::RectToScreenSpace(const engine::RectTransform& t) {
  const engine::Vector3 scale = t.lossyScale();
  const engine::Rect r = t.rect();
  const float w = r.width * scale.x, h = r.height * scale.y;
  const engine::Vector3 p = t.position();
  return {p.x - w / 2, p.y - h / 2, w, h};
}

void AdmobAdsSystem::OnEnable() { SetInstance(this); }
void AdmobAdsSystem::OnDisable() { Hide("all"); }

void AdmobAdsSystem::OnDestroy() {
  bannerView_.reset();
  interstitial_.reset();
  // A component destroyed before Start has set no callbacks, and clearing them here could remove
  // those of another one.
  if (!hooked_) return;
  // The video belongs to the service and outlives this component: unhook it.
  auto& r = engine::Ads::Get().Rewarded();
  r.onLoaded = r.onOpening = r.onStarted = r.onRewarded = r.onClosed = r.onLeaving = nullptr;
  r.onFailedToLoad = nullptr;
}

void AdmobAdsSystem::Start() {
  engine::Ads::Get().Initialize(appId);
  LoadBanner();
  LoadInterstitial();
  HookRewarded();
  LoadRewarded();
  if (ShowBannerOnStart) Show("banner");
  else Hide("banner");
}

// --- Showing and hiding ---------------------------------------------------------------------------

void AdmobAdsSystem::Show(const std::string& type) {
  if (isDisable(type)) return;
  if (type == "banner") {
    // Replaces a banner once bannerPeriod has passed since the recorded hiding time. With a time
    // of 0 and a period of 60, a Show at 61 replaces it and Hide records 61, so a Show at 100 only
    // shows it. Hide must come first, because it sets bannerLoaded_, which LoadBanner then clears
    // for the new banner.
    if (Now() > bannerHidingTime_ + bannerPeriod) {
      Hide("banner");
      LoadBanner();
    }
    if (bannerView_) bannerView_->Show();
  } else if (type == "interstitial") {
    StartCoroutine(ShowWhenLoaded(false));
  } else if (type == "rewarded") {
    StartCoroutine(ShowWhenLoaded(true));
    // Asks for a video on each Show, so the coroutine has one to wait for after an earlier video
    // was used up.
    LoadRewarded();
  } else {
    engine::Log::Info("#ADMOB : Show type not found: " + type);
  }
}

void AdmobAdsSystem::Hide(const std::string& type) {
  if (type == "banner") {
    if (bannerView_) bannerView_->Hide();
    bannerLoaded_ = true;  // a hidden banner stops retrying
    // The time moves only when the period is over, so hiding again within it does not put off the
    // next replacement.
    if (Now() > bannerHidingTime_ + bannerPeriod) bannerHidingTime_ = Now();
  } else if (type == "interstitial") {
  } else if (type == "all") {
    // Unlike hiding "banner", this leaves the retry flag and the hiding time as they are.
    if (bannerView_) bannerView_->Hide();
  } else {
    engine::Log::Info("#ADMOB : Hide type not found: " + type);
  }
}

// Checks every 0.2 s without a time limit and ends after showing one ad. The ad is looked up anew
// on each pass, so one created during the wait is found.
engine::Routine AdmobAdsSystem::ShowWhenLoaded(bool rewarded) {
  for (;;) {
    if (rewarded) {
      auto& video = engine::Ads::Get().Rewarded();
      if (video.IsLoaded()) {
        video.Show();
        co_return;
      }
    } else if (interstitial_ && interstitial_->IsLoaded()) {
      interstitial_->Show();
      co_return;
    }
    co_await engine::WaitSeconds{0.2};
  }
}

// --- Loading ---------------------------------------------------------------------------------------

void AdmobAdsSystem::LoadBanner() {
  // Releases the old view before the new one is made, so this component never holds two banners.
  bannerView_.reset();
  engine::BannerPlacement where;
  if (engine::RectTransform* area = bannerRect.get()) {
    const engine::Rect r = RectToScreenSpace(*area);
    const float k = engine::Screen::dpi() / 160;
    // Screen y grows upwards, while the banner's y is counted from the top, so the smaller of the
    // two distances is the upper edge. With a height of 1920, y 50, height 100 and k 2, that is
    // 1770 px, or 885 dp.
    const float screenH = static_cast<float>(engine::Screen::height());
    where.custom = true;
    where.width = static_cast<int>(std::lround(r.width / k));
    where.height = static_cast<int>(std::lround(r.height / k));
    where.x = static_cast<int>(std::lround(r.x / k));
    where.y = static_cast<int>(std::lround(std::min(screenH - r.y, screenH - (r.y + r.height)) / k));
  } else {
    where.position = bannerPosition;
  }
  bannerView_ = engine::Ads::Get().CreateBanner(BannerUnitId, where);
  bannerLoaded_ = false;
  engine::Handle<AdmobAdsSystem> self(this);
  bannerView_->onLoaded = [self] {
    if (auto* s = self.get()) s->bannerLoaded_ = true;
  };
  bannerView_->onFailedToLoad = [self](const std::string& error) {
    engine::Log::Info("#ADMOB : banner failed to load: " + error);
    if (auto* s = self.get()) s->StartCoroutine(s->RetryBanner());
  };
  bannerView_->Load();
}

engine::Routine AdmobAdsSystem::RetryBanner() {
  co_await engine::WaitSeconds{0.2};
  // Checked after the wait, since Hide or a finished load may have set the flag meanwhile. A
  // further failure comes back through onFailedToLoad and starts the next retry.
  if (!bannerLoaded_ && bannerView_) bannerView_->Load();
}

void AdmobAdsSystem::LoadInterstitial() {
  interstitial_ = engine::Ads::Get().CreateInterstitial(InterstitialUnitId);
  engine::Handle<AdmobAdsSystem> self(this);
  interstitial_->onClosed = [self] {
    if (auto* s = self.get(); s && s->interstitial_) s->interstitial_->Load();  // the next one ready
  };
  interstitial_->Load();
}

void AdmobAdsSystem::HookRewarded() {
  auto& video = engine::Ads::Get().Rewarded();
  engine::Handle<AdmobAdsSystem> self(this);
  // Takes a pointer to the member, not to a list, so the list is reached through the handle when
  // the event fires and not before.
  auto fire = [self](engine::EventList AdmobAdsSystem::*list) {
    return [self, list] {
      if (auto* s = self.get()) (s->*list).Invoke();
    };
  };
  video.onLoaded = fire(&AdmobAdsSystem::RewardedLoaded);
  video.onFailedToLoad = [self](const std::string& error) {
    engine::Log::Info("#ADMOB : rewarded video failed to load: " + error);
    if (auto* s = self.get()) s->RewardedLoadFail.Invoke();
  };
  video.onOpening = fire(&AdmobAdsSystem::RewardedOpening);
  video.onStarted = fire(&AdmobAdsSystem::RewardedStarted);
  video.onRewarded = fire(&AdmobAdsSystem::RewardedGiveRewardEvent);
  video.onClosed = fire(&AdmobAdsSystem::RewardedClosed);
  video.onLeaving = fire(&AdmobAdsSystem::RewardedLeaving);
  // Tells OnDestroy that the shared video's callbacks were set here and have to be cleared.
  hooked_ = true;
}

// Start calls this after HookRewarded, so the first result already finds the callbacks in place.
void AdmobAdsSystem::LoadRewarded() { engine::Ads::Get().Rewarded().Load(RewardedUnitId); }

void AdmobAdsSystem::Reflect(engine::TypeBuilder<AdmobAdsSystem>& t) {
  using A = AdmobAdsSystem;
  t.Field("bannerPosition", &A::bannerPosition)
      .Field("bannerRect", &A::bannerRect)
      .Field("appId", &A::appId)
      .Field("BannerUnitId", &A::BannerUnitId)
      .Field("InterstitialUnitId", &A::InterstitialUnitId)
      .Field("RewardedUnitId", &A::RewardedUnitId)
      .Field("RewardedLoaded", &A::RewardedLoaded)
      .Field("RewardedLoadFail", &A::RewardedLoadFail)
      .Field("RewardedOpening", &A::RewardedOpening)
      .Field("RewardedStarted", &A::RewardedStarted)
      .Field("RewardedGiveRewardEvent", &A::RewardedGiveRewardEvent)
      .Field("RewardedClosed", &A::RewardedClosed)
      .Field("RewardedLeaving", &A::RewardedLeaving)
      .Field("ShowBannerOnStart", &A::ShowBannerOnStart)
      .Field("bannerPeriod", &A::bannerPeriod);
}

}  // namespace Loom::Rewards
