/*
 * Simulates banner, interstitial and rewarded ads with ordinary UI objects under one "DesktopAds"
 * canvas. A Load answers on a later frame through Later, and Show then builds the view;
 * full-screen ads use up their load each time they are shown. Routines and button listeners can
 * outlive the ad object that started them, so they share an alive_ flag that its destructor
 * clears, and they hold panels by handle. The ad objects keep a reference to the DesktopAds that
 * made them and read its settings from it.
 */
#include "engine/ui/desktop_ads.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/time/routine.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

constexpr const char* kNoFill = "no fill (desktop test ads without fill)";

// Runs `f` at the next frame (ad loads answer later, never inside the call that asked).
void Later(std::function<void()> f) {
  // Without a current scene the callback is dropped, so the load gets no answer at all.
  if (!Scene::Current()) return;
  Routines::Global().Start(
      [](std::function<void()> fn) -> Routine {
        // The function is passed as a parameter because parameters are kept in the coroutine's own
        // frame; a lambda capture would be gone with the temporary lambda once the routine is
        // suspended.
        co_await NextFrame{};
        fn();
      }(std::move(f)),
      nullptr);
}

// Frame by frame (a plain loop: unscaled time, so a paused game still counts).
Routine WaitUnscaled(double seconds, std::function<void()> then, std::shared_ptr<bool> alive) {
  // A fixed deadline, so uneven frames don't add up: a 2 second wait begun at 10.0 ends on the
  // first frame at or after 12.0.
  const double until = Time::unscaledTime() + seconds;
  while (*alive && Time::unscaledTime() < until) co_await NextFrame{};
  // The loop also ends when the owner is destroyed, so the flag is tested again before the
  // callback runs.
  if (*alive) then();
}

GameObject* UiChild(const std::string& name, GameObject* parent) {
  return GameObject::Create(name, parent, TypeInfoOf<RectTransform>());
}

// The canvas above the game that holds the test ads.
GameObject* Root() {
  Scene* scene = Scene::Current();
  if (!scene) return nullptr;
  // Looked up by name on each call instead of being cached, so the canvas is made again when the
  // current scene has none.
  if (GameObject* root = scene->Find("DesktopAds")) return root;
  GameObject* root = UiChild("DesktopAds", nullptr);
  root->AddComponent<Canvas>()->SetSortOrder(5000);
  return root;
}

Text* Label(GameObject* parent, const std::string& text, int size) {
  GameObject* o = UiChild("Text", parent);
  auto* r = AsRect(*o);
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({1, 1});
  // Anchors at opposite corners with a zero size delta make the label fill its parent, whatever
  // size that gets.
  r->SetSizeDelta({0, 0});
  auto* t = o->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetAlignment(TextAnchor::MiddleCenter);
  t->SetColor({1, 1, 1, 1});
  // Keeps the text from catching taps meant for the button or panel it lies on.
  t->raycastTarget = false;
  return t;
}

// A full-screen panel with a title and a hidden "Close" button at the top right.
GameObject* FullScreen(const std::string& name, const std::string& title) {
  GameObject* root = Root();
  if (!root) return nullptr;
  GameObject* panel = UiChild(name, root);
  auto* r = AsRect(*panel);
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({1, 1});
  r->SetSizeDelta({0, 0});
  panel->AddComponent<Image>()->SetColor({0.08f, 0.08f, 0.1f, 0.96f});  // takes every tap
  Label(panel, title, 30);
  GameObject* close = UiChild("Close", panel);
  auto* cr = AsRect(*close);
  cr->SetAnchorMin({1, 1});
  cr->SetAnchorMax({1, 1});
  cr->SetPivot({1, 1});
  cr->SetSizeDelta({140, 56});
  cr->SetAnchoredPosition({-16, -16});
  close->AddComponent<Image>()->SetColor({1, 1, 1, 0.9f});
  close->AddComponent<Button>();
  Label(close, "Close", 22)->SetColor({0.1f, 0.1f, 0.1f, 1});
  // The caller decides when it may be used: an interstitial shows it after a delay, a rewarded ad
  // at once.
  close->SetActive(false);
  return panel;
}

// The strip appears once the banner is both loaded and wanted, in whichever order that happens:
// Show before the load only sets shown_, and the load's answer then builds the view.
class DesktopBanner final : public IBannerView {
 public:
  DesktopBanner(const DesktopAds& ads, std::string unit, BannerPlacement where)
      : ads_(ads), unit_(std::move(unit)), where_(where) {}
  ~DesktopBanner() override {
    *alive_ = false;
    if (GameObject* o = view_.get()) o->scene().Destroy(o);
  }
  void Load() override {
    std::shared_ptr<bool> alive = alive_;
    // Read now, not when the answer comes, so the settings at the time of the call decide the
    // result.
    const bool fill = ads_.settings().fill;
    Later([this, alive, fill] {
      // Must come before any use of a member, since the banner may have been destroyed during the
      // wait.
      if (!*alive) return;
      if (!fill) {
        if (onFailedToLoad) onFailedToLoad(kNoFill);
        return;
      }
      loaded_ = true;
      if (onLoaded) onLoaded();
      // Tested after onLoaded, so a Show or Hide made inside that callback already counts. A Show
      // there has built the view, and this second Build merely activates it again.
      if (shown_) Build();
    });
  }
  void Show() override {
    shown_ = true;
    if (loaded_) Build();
  }
  void Hide() override {
    shown_ = false;
    // The object is kept, and the next Build just switches it back on.
    if (GameObject* o = view_.get()) o->SetActive(false);
  }
  bool IsShown() const override {
    const GameObject* o = view_.get();
    return o && o->activeSelf();
  }

 private:
  void Build() {
    if (GameObject* o = view_.get()) {
      o->SetActive(true);
      return;
    }
    GameObject* root = Root();
    if (!root) return;
    GameObject* o = UiChild("Banner", root);
    auto* r = AsRect(*o);
    // Scales sizes by screen density: at 320 dpi k is 2, so the standard strip becomes 100 high.
    const float k = Screen::dpi() / 160;
    if (where_.custom) {
      r->SetAnchorMin({0, 1});
      r->SetAnchorMax({0, 1});
      r->SetPivot({0, 1});
      r->SetSizeDelta({where_.width * k, where_.height * k});
      // The placement measures y downwards from the top, while anchored y grows upwards, hence the
      // minus sign: y 10 at k 2 gives -20.
      r->SetAnchoredPosition({where_.x * k, -where_.y * k});
    } else {
      // Only top or bottom matters here: the strip spans the full width, so the left and right
      // variants look like the centred one, and any position not listed goes to the bottom.
      const bool top = where_.position == AdPosition::Top || where_.position == AdPosition::TopLeft ||
                       where_.position == AdPosition::TopRight;
      r->SetAnchorMin({0, top ? 1.0f : 0.0f});
      r->SetAnchorMax({1, top ? 1.0f : 0.0f});
      r->SetPivot({0.5f, top ? 1.0f : 0.0f});
      r->SetSizeDelta({0, std::round(50 * k)});
      r->SetAnchoredPosition({0, 0});
    }
    auto* img = o->AddComponent<Image>();
    img->SetColor({1, 0.85f, 0.2f, 1});
    img->raycastTarget = false;  // the game under it stays usable
    Label(o, "TEST AD · banner (" + unit_ + ")", 18)->SetColor({0.15f, 0.1f, 0, 1});
    view_ = Handle<GameObject>(o);
  }

  const DesktopAds& ads_;
  std::string unit_;
  BannerPlacement where_;
  bool loaded_ = false, shown_ = false;
  Handle<GameObject> view_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class DesktopInterstitial final : public IInterstitialAd {
 public:
  DesktopInterstitial(const DesktopAds& ads, std::string unit) : ads_(ads), unit_(std::move(unit)) {}
  ~DesktopInterstitial() override { *alive_ = false; }
  void Load() override {
    std::shared_ptr<bool> alive = alive_;
    const bool fill = ads_.settings().fill;
    Later([this, alive, fill] {
      if (*alive && fill) loaded_ = true;
      else if (*alive) Log::Info("Ads : interstitial " + unit_ + ": " + kNoFill);
    });
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    if (!loaded_) return;
    // One load pays for one showing. It is spent before the panel is built, so it is gone even if
    // there is no scene to show it in.
    loaded_ = false;
    GameObject* panel = FullScreen("Interstitial", "TEST AD · interstitial\n(desktop stand-in, " + unit_ + ")");
    if (!panel) return;
    Handle<GameObject> handle(panel);
    GameObject* close = panel->Find("Close");
    std::shared_ptr<bool> alive = alive_;
    close->GetComponent<Button>()->onClick.AddListener([this, alive, handle] {
      // The listener reaches the panel through its handle and needs no member for that; only
      // onClosed depends on the ad object.
      if (GameObject* p = handle.get()) p->scene().Destroy(p);
      if (*alive && onClosed) onClosed();
    });
    Handle<GameObject> closeHandle(close);
    Routines::Global().Start(WaitUnscaled(ads_.settings().closeDelay,
                                          [closeHandle] {
                                            if (GameObject* c = closeHandle.get()) c->SetActive(true);
                                          },
                                          alive),
                             nullptr);
  }

 private:
  const DesktopAds& ads_;
  std::string unit_;
  bool loaded_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The Close listener and the countdown share a playing flag. Whichever finishes first clears it
// and the other then does nothing, so a showing can't both be cancelled and earn the reward.
class DesktopRewarded final : public IRewardedVideo {
 public:
  explicit DesktopRewarded(const DesktopAds& ads) : ads_(ads) {}
  ~DesktopRewarded() override { *alive_ = false; }
  void Load(const std::string& unitId) override {
    unit_ = unitId;
    std::shared_ptr<bool> alive = alive_;
    const bool fill = ads_.settings().fill;
    Later([this, alive, fill] {
      if (!*alive) return;
      if (!fill) {
        if (onFailedToLoad) onFailedToLoad(kNoFill);
        return;
      }
      loaded_ = true;
      if (onLoaded) onLoaded();
    });
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    if (!loaded_) return;
    loaded_ = false;
    // Rounded up to whole seconds, as the title counts in those: 4.2 runs for 5. A length of 0
    // skips the countdown and goes straight to the reward.
    const int seconds = static_cast<int>(std::ceil(ads_.settings().rewardedSeconds));
    GameObject* panel = FullScreen("Rewarded", Title(seconds));
    if (!panel) return;
    Handle<GameObject> handle(panel);
    auto playing = std::make_shared<bool>(true);
    GameObject* close = panel->Find("Close");
    close->SetActive(true);  // closing early is the player's choice: no reward
    std::shared_ptr<bool> alive = alive_;
    close->GetComponent<Button>()->onClick.AddListener([this, alive, handle, playing] {
      // Ignores a further click, or one that comes after the countdown has ended.
      if (!*playing) return;
      *playing = false;
      if (GameObject* p = handle.get()) p->scene().Destroy(p);
      if (*alive && onClosed) onClosed();
    });
    // Both callbacks run before the countdown starts, so they come ahead of onRewarded whatever
    // the length.
    if (onOpening) onOpening();
    if (onStarted) onStarted();
    Routines::Global().Start(Countdown(seconds, handle, playing, alive), nullptr);
  }

 private:
  static std::string Title(int left) {
    return "TEST AD · rewarded video\n(desktop stand-in)\nReward in " + std::to_string(left) + " s";
  }
  // Handles and flags are taken by value so that they live in the coroutine's frame. Title is
  // static, so updating the text doesn't touch the ad object.
  Routine Countdown(int seconds, Handle<GameObject> panel, std::shared_ptr<bool> playing, std::shared_ptr<bool> alive) {
    for (int left = seconds; left > 0; --left) {
      const double until = Time::unscaledTime() + 1;
      while (*playing && Time::unscaledTime() < until) co_await NextFrame{};
      if (!*playing) co_return;
      // A second has just passed, so the title shows one less: a 5 second ad steps through 4, 3,
      // 2, 1 and 0.
      if (GameObject* p = panel.get())
        if (auto* t = p->Find("Text")->GetComponent<Text>()) t->SetText(Title(left - 1));
    }
    *playing = false;
    if (!*alive) co_return;
    // The reward comes before onClosed, so a listener for closing can already tell whether it was
    // earned.
    if (onRewarded) onRewarded();
    if (GameObject* p = panel.get()) p->scene().Destroy(p);
    if (onClosed) onClosed();
  }

  const DesktopAds& ads_;
  std::string unit_;
  bool loaded_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

// The rewarded ad gets a reference to a service still under construction, which works because its
// constructor only stores it.
DesktopAds::DesktopAds(Settings settings) : settings_(settings), rewarded_(std::make_unique<DesktopRewarded>(*this)) {}
DesktopAds::~DesktopAds() = default;

void DesktopAds::Initialize(const std::string& appId) {
  Log::Info(std::string("Ads : desktop test ads (no real advertising) for app ") + (appId.empty() ? "(none)" : appId) +
            (settings_.fill ? "" : "; every load fails (no fill)"));
}

// The returned banner refers back to this service, which must therefore outlive it; the same holds
// for interstitials.
std::unique_ptr<IBannerView> DesktopAds::CreateBanner(const std::string& unitId, const BannerPlacement& where) {
  return std::make_unique<DesktopBanner>(*this, unitId, where);
}

std::unique_ptr<IInterstitialAd> DesktopAds::CreateInterstitial(const std::string& unitId) {
  return std::make_unique<DesktopInterstitial>(*this, unitId);
}

// One shared object for all callers, so its callbacks and loaded state are shared too.
IRewardedVideo& DesktopAds::Rewarded() { return *rewarded_; }

}  // namespace engine
