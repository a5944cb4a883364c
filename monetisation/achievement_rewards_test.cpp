// Achievement rewards: objects and lists follow each achievement's state, a reward is paid once
// per save, refreshes within half a second ask nothing, and notifications refresh.
#include "monetisation/achievement_reward_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "db/database.h"
#include "db/file_database_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/data_folder.h"
#include "engine/time/time.h"
#include "monetisation/register_types.h"
#include "social/testing/fake_core.h"

namespace Loom::Rewards {
namespace {

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

// Runs the reward manager against a fake social core that answers from the fixture's fields, so a
// test changes state_ or signedIn_ and refreshes. Make builds the manager with one configured
// achievement; log_ collects a letter for each event (U unlocked, N not unlocked, R reward) and
// loads_ counts the requests. Time moves by scene ticks, which the half-second lock and the
// five-second retry depend on.
class AchievementRewardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterMonetisationTypes();
    // The process id keeps test runs at the same time apart. Tests in one process share the
    // folder, so it is emptied first.
    folder_ = std::filesystem::temp_directory_path() / ("achievement_rewards_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    engine::DataFolder::Set(folder_);
    // Without this, ids rewarded in an earlier test would still be in memory and the reward would
    // not be paid.
    DB::Database::instance.reset();
    DB::Database::sources() = {std::make_shared<DB::FileDatabaseSource>("/database.json")};
    engine::Time::Reset();
    core_ = std::make_shared<NiceMock<Social::testing::FakeCore>>();
    Social::ASS::core = core_;
    ON_CALL(*core_, GetProfile()).WillByDefault([this] { return Social::ASSProfile(signedIn_); });
    ON_CALL(*core_, LoadAchievements(_, _)).WillByDefault([this](Social::ASS::AchievementsCallback cb, const std::string&) {
      ++loads_;
      // The answer arrives inside the call, so a test can check the results as soon as Reflesh
      // returns.
      cb(Social::MakeList(state_));
    });
    ON_CALL(*core_, ListenNotifications(_)).WillByDefault([this](Social::ASS::NotificationCallback cb) { notify_ = cb; });
  }
  void TearDown() override {
    if (manager_) scene_.Destroy(&manager_->gameObject());
    // Lets the pending destruction run while the core and the database still exist.
    scene_.Tick(0.1);
    Social::ASS::core.reset();
    DB::Database::instance.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  void Make() {
    engine::GameObject* o = engine::GameObject::Create("Rewards");
    // Inactive while it is set up, so the refresh in OnEnable already finds the achievement.
    // Activation at the end triggers the first load.
    o->SetActive(false);
    manager_ = o->AddComponent<AchievementRewardManager>();
    badge_ = engine::GameObject::Create("Badge");
    AchievementConfigration c;
    c.achievementID = "first-outfit";
    c.relatedSceneObjects.push_back(engine::Handle<engine::GameObject>(badge_));
    c.ifUnlocked.AddListener([this] { log_ += "U"; });
    c.ifNotUnlocked.AddListener([this] { log_ += "N"; });
    c.reward.AddListener([this] { log_ += "R"; });
    manager_->achievements.push_back(std::move(c));
    o->SetActive(true);
  }
  void Seconds(double s) {
    // Adding 0.5 rounds to the nearest tick, so 0.6 s gives 6 ticks even if the product falls just
    // short.
    for (int i = 0; i < static_cast<int>(s * 10 + 0.5); ++i) scene_.Tick(0.1);
  }

  engine::Scene scene_{"achievement-rewards"};
  engine::ScopedScene use_{scene_};
  std::filesystem::path folder_;
  std::shared_ptr<NiceMock<Social::testing::FakeCore>> core_;
  std::string signedIn_ = "ayla";
  std::vector<Social::ASSAchievement> state_;
  Social::ASS::NotificationCallback notify_;
  int loads_ = 0;
  std::string log_;
  AchievementRewardManager* manager_ = nullptr;
  engine::GameObject* badge_ = nullptr;
};

TEST_F(AchievementRewardsTest, StateFollowsTheServiceAndTheRewardIsPaidOncePerSave) {
  // The second achievement is open but not configured, so it must leave no letter in the log and
  // no id in the save.
  state_ = {{"first-outfit", "First outfit", "", "10", false}, {"unconfigured", "", "", "5", true}};
  Make();
  EXPECT_EQ(log_, "N");
  EXPECT_FALSE(badge_->activeSelf());
  state_[0].open = true;
  // Outlasts the 0.5 s lock; otherwise the next refresh would return early and the log would stay
  // "N".
  Seconds(0.6);
  manager_->Reflesh();
  EXPECT_EQ(log_, "NUR");
  EXPECT_TRUE(badge_->activeSelf());
  Seconds(0.6);
  manager_->Reflesh();  // open again: shown, no second reward
  EXPECT_EQ(log_, "NURU");
  EXPECT_EQ(DB::Database::Instance()->achievementsRewarded, (std::vector<std::string>{"first-outfit"}));
}

TEST_F(AchievementRewardsTest, RefreshesWithinHalfASecondAskNothingAndNotificationsRefresh) {
  Make();
  EXPECT_EQ(loads_, 1);
  manager_->Reflesh();
  EXPECT_EQ(loads_, 1);  // locked
  Seconds(0.6);
  // Reflesh subscribes before it loads, so the listener was stored during Make.
  ASSERT_FALSE(notify_.empty());
  notify_(Social::ASSNotification{"n1", "achievement", "{}", "unread", "0"});
  EXPECT_EQ(loads_, 2);
}

TEST_F(AchievementRewardsTest, WithoutASignedInPlayerItTriesAgainLater) {
  signedIn_.clear();
  Make();
  EXPECT_EQ(loads_, 0);
  signedIn_ = "ayla";
  // 52 ticks, just past the retry at 5 s.
  Seconds(5.2);
  EXPECT_EQ(loads_, 1);
}

}  // namespace
}  // namespace Loom::Rewards
