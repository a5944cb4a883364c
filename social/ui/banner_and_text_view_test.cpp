// The banner: one at a time in order, its button and callback, time-out, swipes and the sample
// banners; the text viewer: OK and Close with the kept callback.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/reflect/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "social/ui/custom_store_notification_viewer.h"
#include "social/ui/custom_store_text_view.h"
#include "social/ui/register_types.h"

namespace Loom::Social {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::TypeInfoOf;

// Creates the object with a RectTransform from the start, so AsRect can be dereferenced straight
// away. It lands in whichever scene is current, so a ScopedScene must be in force.
GameObject* UiObject(const std::string& name, GameObject* parent, engine::Vector2 size = {100, 30}) {
  GameObject* o = GameObject::Create(name, parent, TypeInfoOf<RectTransform>());
  engine::AsRect(*o)->SetSizeDelta(size);
  return o;
}

// Builds the smallest banner the viewer can work with and drives it by hand-made frames instead of
// a real clock. Object names matter: the tests look texts up by paths such as
// "NotificationTop/Title".
class BannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSocialUiTypes();
    // The queue is static and outlives each test, so banners left by an earlier one would be shown
    // first here.
    CustomStoreNotificationQueue::queue().clear();
    GameObject* target = UiObject("Target", nullptr);
    // The banner comes to rest at this height; the ordering test checks for y near -100.
    target->transform().SetLocalPosition({0, -100, 0});
    banner_ = UiObject("Banner", nullptr, {400, 80});
    // Kept inactive while it is put together, so the viewer is not enabled before its children,
    // target and life span are in place.
    banner_->SetActive(false);
    GameObject* top = UiObject("NotificationTop", banner_);
    top->AddComponent<engine::Image>()->SetColor({0.2f, 0.4f, 0.6f, 1});
    UiObject("Title", top)->AddComponent<engine::Text>();
    UiObject("Description", top)->AddComponent<engine::Text>();
    UiObject("Image", top)->AddComponent<engine::Image>();
    button_ = UiObject("Button", banner_);
    button_->AddComponent<engine::Image>();
    button_->AddComponent<engine::Button>();
    UiObject("Text", button_)->AddComponent<engine::Text>();
    viewer_ = banner_->AddComponent<CustomStoreNotificationViewer>();
    viewer_->target = engine::Handle<engine::Transform>(&target->transform());
    // Short enough to run out within a test: 200 frames of 1/60 add up to about 3.3.
    viewer_->lifeSpan = 1;
    banner_->SetActive(true);
    Frames(1);
  }
  void TearDown() override { CustomStoreNotificationQueue::queue().clear(); }

  // Advances the scene by fixed steps, so results do not depend on machine speed; 30 frames make
  // 0.5 and 200 make about 3.3.
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) scene_.Tick(dt);
  }
  std::string Title() const { return banner_->Find("NotificationTop/Title")->GetComponent<engine::Text>()->text(); }
  float X() const { return banner_->transform().localPosition().x; }
  // Plays a whole gesture without a tick in between, so what follows is due to the drag handlers
  // alone. Swipe(-3) goes from x 500 to 497; a positive dx drags to the right.
  void Swipe(float dx) {
    engine::PointerEventData e;
    e.position = {500, 300};
    viewer_->OnBeginDrag(e);
    e.position = {500 + dx, 300};
    viewer_->OnDrag(e);
    viewer_->OnEndDrag(e);
  }

  // Must stay declared before use_, which refers to it: members are built in this order and
  // destroyed in reverse, so the scope ends before the scene does.
  engine::Scene scene_{"banner-test"};
  engine::ScopedScene use_{scene_};
  GameObject* banner_ = nullptr;
  GameObject* button_ = nullptr;
  CustomStoreNotificationViewer* viewer_ = nullptr;
};

TEST_F(BannerTest, DefaultColourComesFromTheTopImage) {
  EXPECT_EQ(CustomStoreNotificationViewer::Instance(), viewer_);
  // 0.4 is the green part given to NotificationTop's image in SetUp.
  EXPECT_FLOAT_EQ(viewer_->defaultColor().g, 0.4f);
}

TEST_F(BannerTest, OneAtATimeInOrderAndATimedOutBannerAnswersFalse) {
  std::vector<std::string> answers;
  // Each answer is stored with the banner's name, so the check below catches a wrong value, a
  // wrong sender and a repeated call alike.
  viewer_->Show("First", "one", "OK", "info", [&](bool r) { answers.push_back(std::string("first ") + (r ? "yes" : "no")); });
  viewer_->Show("Second", "two", "info");
  EXPECT_EQ(Title(), "First");
  // The banner on show has already left the queue, so only "Second" is counted.
  EXPECT_EQ(CustomStoreNotificationQueue::queue().size(), 1u);
  Frames(30);  // it slides in and settles on the target
  // The slide only has to come close to the target, hence the tolerance of 1.5.
  EXPECT_NEAR(banner_->transform().localPosition().y, -100, 1.5);
  EXPECT_EQ(Title(), "First");  // the second waits for the first to leave
  Frames(200);                  // life span over: it slides out, then the second shows
  EXPECT_EQ(Title(), "Second");
  EXPECT_EQ(answers, (std::vector<std::string>{"first no"}));
  EXPECT_FALSE(button_->activeSelf());  // no button text, no callback: no button
  // Long enough for the second banner to time out and leave as well, after which the viewer is
  // idle again.
  Frames(400);
  EXPECT_TRUE(viewer_->isWaiting());
  EXPECT_TRUE(CustomStoreNotificationQueue::queue().empty());
}

TEST_F(BannerTest, ButtonTellsTrueOnceAndHidesTheBanner) {
  int yes = 0, no = 0;
  // The conditional picks one of the two counters and increments it, so each call is counted under
  // its answer.
  viewer_->Show("Friend", "Ann wants to be friends", "Accept", "message", [&](bool r) { (r ? yes : no)++; });
  ASSERT_TRUE(button_->activeSelf());
  EXPECT_EQ(button_->Find("Text")->GetComponent<engine::Text>()->text(), "Accept");
  button_->GetComponent<engine::Button>()->Press();
  // The second press comes before any frame has passed; yes must still be 1 at the end.
  button_->GetComponent<engine::Button>()->Press();
  EXPECT_TRUE(viewer_->isHiding());
  Frames(200);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);  // pressed, so leaving does not answer again
  // A button text alone shows the button too.
  viewer_->Show("Note", "text", "Fine", "info");
  EXPECT_TRUE(button_->activeSelf());
}

TEST_F(BannerTest, ShortSwipeSnapsBackLongSwipeThrowsItTheWayItWasDragged) {
  viewer_->Show("Swipe me", "", "info");
  Frames(30);
  // Taken after the slide-in, so the snap-back is compared with the real resting place and not an
  // assumed 0.
  const float settled = X();
  Swipe(-3);
  EXPECT_FALSE(viewer_->isHiding());
  // No frame has run since the swipe, so the snap-back has to happen in the end of the drag
  // itself.
  EXPECT_FLOAT_EQ(X(), settled);
  Swipe(50);  // to the right
  ASSERT_TRUE(viewer_->isHiding());
  // The direction is judged by comparing x across a single frame, since the drag itself may
  // already have moved the banner.
  const float before = X();
  Frames(1);
  EXPECT_GT(X(), before);  // leaves to the right
  Frames(100);
  EXPECT_TRUE(viewer_->isWaiting());
  viewer_->Show("Again", "", "info");
  Frames(30);
  // The same viewer is reused after a throw to the right, which shows that the earlier direction
  // does not stick.
  Swipe(-50);
  const float start = X();
  Frames(1);
  EXPECT_LT(X(), start);  // to the left this time
}

TEST_F(BannerTest, SimulationShowsThreeSampleBanners) {
  viewer_->makeSimilation = true;
  // One tick queues three samples and takes the first for display, which leaves two waiting.
  Frames(1);
  EXPECT_EQ(Title(), "Error");
  EXPECT_EQ(CustomStoreNotificationQueue::queue().size(), 2u);
  // The flag resets itself, so later frames do not add the samples again.
  EXPECT_FALSE(viewer_->makeSimilation);
}

TEST(TextView, OkAndCloseTellTheKeptCallback) {
  RegisterSocialUiTypes();
  engine::Scene scene("text-view");
  // Without the fixture the test makes its own current scene, and has to do so before the first
  // UiObject call.
  engine::ScopedScene use(scene);
  GameObject* dialog = UiObject("Dialog", nullptr);
  auto* view = dialog->AddComponent<CustomStoreTextView>();
  GameObject* ok = UiObject("OK", dialog);
  auto label = [&](const char* name) { return engine::Handle<engine::Text>(UiObject(name, dialog)->AddComponent<engine::Text>()); };
  view->header = label("Header");
  view->description = label("Description");
  view->text = label("Body");
  view->cancelText = label("Cancel");
  view->okText = label("OkText");
  view->OKButton = engine::Handle<GameObject>(ok);

  std::vector<bool> answers;
  view->Set("Delete?", "This outfit", "It cannot be undone", [&](bool r) { answers.push_back(r); });
  EXPECT_TRUE(ok->activeSelf());
  EXPECT_EQ(view->cancelText->text(), "Close");  // no language system: the word itself
  EXPECT_EQ(view->text->text(), "It cannot be undone");
  view->OK();
  EXPECT_FALSE(dialog->activeSelf());
  // OK has hidden the dialog, so it is shown again for the second round.
  dialog->SetActive(true);
  view->Set("Error", "Network", "Try again later");  // no callback: no OK, the earlier one kept
  EXPECT_FALSE(ok->activeSelf());
  EXPECT_EQ(view->header->text(), "Error");
  view->Cancel();
  // True comes from OK and false from Cancel, both through the callback of the first Set.
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_FALSE(dialog->activeSelf());
}

}  // namespace
}  // namespace Loom::Social
