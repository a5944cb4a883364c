// Ads: kinds switched off and on, the banner's hiding period and retries, the interstitial's
// close button, and the rewarded video's three outcomes, with the desktop's test ads.
#include "monetisation/admob_ads_system.h"

#include <gtest/gtest.h>

#include <mutex>

#include "db/database.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/desktop_ads.h"
#include "monetisation/register_types.h"

namespace Loom::Rewards {
namespace {

// Counts log lines containing a text.
class LineCounter {
 public:
  LineCounter() {
    // The callback and Count both take mutex_, because lines_ is shared between them.
    id_ = engine::Log::SubscribeThreaded([this](const engine::LogMessage& m) {
      std::lock_guard lock(mutex_);
      lines_.push_back(m.text);
    });
  }
  // The callback captures `this`, so it has to be gone before the members are destroyed.
  ~LineCounter() { engine::Log::Unsubscribe(id_); }
  int Count(const std::string& text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    // Adds one per matching line, even if the text occurs in it twice.
    for (const auto& l : lines_) n += l.find(text) != std::string::npos;
    return n;
  }
  bool Has(const std::string& text) const { return Count(text) > 0; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  engine::Log::SubscriptionId id_ = 0;
};

// The desktop's test ads, counting the banners made.
class CountingAds final : public engine::IAdsService {
 public:
  explicit CountingAds(engine::DesktopAds::Settings s) : inner_(s) {}
  void Initialize(const std::string& appId) override { inner_.Initialize(appId); }
  std::unique_ptr<engine::IBannerView> CreateBanner(const std::string& unit, const engine::BannerPlacement& w) override {
    // Counts every request, including rebuilds and banners that then find no fill.
    ++banners;
    return inner_.CreateBanner(unit, w);
  }
  std::unique_ptr<engine::IInterstitialAd> CreateInterstitial(const std::string& unit) override {
    return inner_.CreateInterstitial(unit);
  }
  engine::IRewardedVideo& Rewarded() override { return inner_.Rewarded(); }
  int banners = 0;

 private:
  engine::DesktopAds inner_;
};

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterMonetisationTypes();
    engine::Time::Reset();
    // The list is static and would carry a disabled kind over into the next test.
    AdsSystem::isDisabled().clear();
  }
  void TearDown() override {
    // The component owns ad objects made by the service, so it is destroyed and a frame is run
    // before the service is taken away.
    if (ads_) scene_.Destroy(&ads_->gameObject());
    Frames(1);
    engine::Ads::Use(nullptr);
    AdsSystem::isDisabled().clear();
    engine::Time::Reset();
  }
  void Start(bool fill = true) {
    engine::DesktopAds::Settings s;
    s.fill = fill;
    s.closeDelay = 2;
    s.rewardedSeconds = 3;
    auto service = std::make_unique<CountingAds>(s);
    // Ownership moves to engine::Ads on the next line; this plain pointer is kept to read the
    // banner count and is not used after TearDown.
    service_ = service.get();
    engine::Ads::Use(std::move(service));
    engine::GameObject* o = engine::GameObject::Create("Ads");
    // Inactive while the listeners are attached, so that an event of the first load cannot fire
    // before anyone listens.
    o->SetActive(false);
    ads_ = o->AddComponent<AdmobAdsSystem>();
    // Each event appends its name and a space, so events_ also records the order in which they
    // came.
    for (auto [list, name] : {std::pair{&ads_->RewardedLoaded, "loaded"}, {&ads_->RewardedLoadFail, "fail"},
                              {&ads_->RewardedOpening, "opening"}, {&ads_->RewardedStarted, "started"},
                              {&ads_->RewardedGiveRewardEvent, "REWARD"}, {&ads_->RewardedClosed, "closed"}})
      list->AddListener([this, n = std::string(name)] { events_ += n + " "; });
    o->SetActive(true);
    Frames(2);
  }
  // At the default step ten frames make one second of game time.
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) scene_.Tick(dt);
  }
  engine::GameObject* Find(const std::string& path) { return scene_.Find(path); }
  void Click(const std::string& path) {
    engine::GameObject* b = Find(path);
    // A fatal assertion in a helper leaves just the helper; the test that called it goes on.
    ASSERT_NE(b, nullptr) << path;
    b->GetComponent<engine::Button>()->Press();
  }

  engine::Scene scene_{"ads-test"};
  engine::ScopedScene use_{scene_};
  AdmobAdsSystem* ads_ = nullptr;
  CountingAds* service_ = nullptr;
  std::string events_;
};

TEST_F(AdsTest, ADisabledKindIsNotShownUntilEnabled) {
  Start();
  ads_->Hide("banner");
  ads_->Disable("banner");
  // Disabling twice must leave one entry, and the single Enable below must be enough to show the
  // banner again.
  ads_->Disable("banner");
  EXPECT_EQ(AdsSystem::isDisabled().size(), 1u);
  ads_->Show("banner");
  EXPECT_FALSE(ads_->bannerView()->IsShown());
  ads_->Enable("banner");
  ads_->Show("banner");
  Frames(2);
  EXPECT_TRUE(ads_->bannerView()->IsShown());
  EXPECT_NE(Find("DesktopAds/Banner"), nullptr);
}

TEST_F(AdsTest, AHiddenBannerIsRebuiltOnlyAfterItsPeriod) {
  Start();
  // One long frame covers whatever is left after the short frames of Start, so the clock stands at
  // 100.
  Frames(1, 100 - engine::Time::time());  // game time 100
  ads_->Hide("banner");
  EXPECT_FLOAT_EQ(ads_->bannerHidingTime(), 100);
  // Taken after the hide, so the checks below compare with this count and not with a fixed number.
  const int made = service_->banners;
  Frames(1, 20);  // 120: the same banner again
  ads_->Show("banner");
  EXPECT_EQ(service_->banners, made);
  // There was no Hide since the one at 100, so this Show comes 40 s after it, over the
  // bannerPeriod of 30; the one at 120 was only 20 s after.
  Frames(1, 20);  // 140: a fresh one first
  ads_->Show("banner");
  EXPECT_EQ(service_->banners, made + 1);
}

TEST_F(AdsTest, UnknownKindsAreLoggedAndABannerWithoutFillRetriesUntilHidden) {
  // Made before Start so that the failures of the first loads are counted too.
  LineCounter log;
  Start(false);
  ads_->Hide("rewarded");
  ads_->Show("popup");
  EXPECT_TRUE(log.Has("#ADMOB : Hide type not found: rewarded"));
  EXPECT_TRUE(log.Has("#ADMOB : Show type not found: popup"));
  Frames(10);  // one second: a retry every 0.2 s
  const int failures = log.Count("#ADMOB : banner failed to load");
  // Retries every 0.2 s give about five failures in a second; four leaves room for frame timing.
  EXPECT_GE(failures, 4);
  ads_->Hide("banner");
  Frames(10);
  // One more failure is allowed for a load already under way at the hide; continued retries would
  // add about five.
  EXPECT_LE(log.Count("#ADMOB : banner failed to load"), failures + 1);
  EXPECT_NE(events_.find("fail"), std::string::npos);  // the rewarded video found no fill either
}

TEST_F(AdsTest, InterstitialClosesOnlyAfterItsDelayAndTheNextOneLoads) {
  Start();
  ads_->Show("interstitial");
  Frames(2);
  ASSERT_NE(Find("DesktopAds/Interstitial"), nullptr);
  // Only 0.2 s have passed of the 2 s closeDelay. The 25 frames below bring it to 2.7 s, and the
  // button appears.
  EXPECT_FALSE(Find("DesktopAds/Interstitial/Close")->activeSelf());
  Frames(25);
  ASSERT_TRUE(Find("DesktopAds/Interstitial/Close")->activeSelf());
  Click("DesktopAds/Interstitial/Close");
  Frames(2);
  EXPECT_EQ(Find("DesktopAds/Interstitial"), nullptr);
  ads_->Show("interstitial");  // reloaded after the close: shows again
  Frames(2);
  EXPECT_NE(Find("DesktopAds/Interstitial"), nullptr);
}

TEST_F(AdsTest, RewardedVideoWatchedClosedEarlyOrNotLoaded) {
  Start();
  EXPECT_EQ(events_, "loaded ");
  events_.clear();
  ads_->Show("rewarded");  // watched to the end
  Frames(2);
  ASSERT_NE(Find("DesktopAds/Rewarded"), nullptr);
  // Together with the two frames above this is 3.7 s, past the 3 s that the test video lasts.
  Frames(35);
  // The second "loaded" comes before REWARD and closed: the next video is already loaded while
  // this one is playing.
  EXPECT_EQ(events_, "opening started loaded REWARD closed ");
  EXPECT_EQ(Find("DesktopAds/Rewarded"), nullptr);

  events_.clear();
  ads_->Show("rewarded");  // closed early: no reward
  // 1.2 s is well short of the 3 s video. The 30 frames after the click run past its full length,
  // so a reward that was merely late would show up.
  Frames(12);
  Click("DesktopAds/Rewarded/Close");
  Frames(30);
  EXPECT_EQ(events_, "opening started loaded closed ");
}

TEST_F(AdsTest, RewardedVideoThatNeverLoadsGivesNothing) {
  Start(false);
  // Drops the failure that Start's own load has reported.
  events_.clear();
  ads_->Show("rewarded");
  Frames(40);
  // A single failure in four seconds: unlike the banner, the rewarded video is not retried over
  // and over.
  EXPECT_EQ(events_, "fail ");
  EXPECT_EQ(Find("DesktopAds/Rewarded"), nullptr);
}

}  // namespace
}  // namespace Loom::Rewards
