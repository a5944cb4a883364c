// Daily rewards over sequences of days, the countdown label, play time with its triggers, and
// volumes by group.
#include <gtest/gtest.h>

#include <filesystem>

#include "db/database.h"
#include "db/file_database_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/data_folder.h"
#include "engine/render/audio_source.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "monetisation/daily_reward_system.h"
#include "monetisation/register_types.h"
#include "monetisation/text_timer.h"
#include "monetisation/time_spender.h"
#include "monetisation/volume_group.h"

namespace Loom::Rewards {
namespace {

namespace fs = std::filesystem;

class RewardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterMonetisationTypes();
    folder_ = fs::temp_directory_path() / ("rewards_test_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    engine::DataFolder::Set(folder_);
    ResetDatabase();
    engine::Time::Reset();
  }
  void TearDown() override {
    engine::WallClock::Set(std::nullopt);
    ResetDatabase();
    engine::Time::Reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  static void ResetDatabase() {
    DB::Database::instance.reset();
    DB::Database::sources() = {std::make_shared<DB::FileDatabaseSource>("/database.json")};
  }
  // Frames of a quarter second (exact in binary, so waits end on whole seconds).
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 4 + 0.5); ++i) scene_.Tick(0.25);
  }
  static engine::Text* Label(engine::GameObject* parent) {
    return engine::GameObject::Create("Label", parent)->AddComponent<engine::Text>();
  }

  fs::path folder_;
  engine::Scene scene_{"rewards-test"};
  engine::ScopedScene use_{scene_};
};

// A player opens the game on these days, in order; each row says what the check must do.
TEST_F(RewardsTest, DailyStreaksOverSequencesOfDays) {
  struct Open {
    const char* when;
    int streak;
    const char* rewards;  // rewards run by this check
    const char* dayLists; // every-check lists run by it
  };
  const std::vector<std::vector<Open>> sequences = {
      // first day, the same day again, then the next day: day 1's reward
      {{"2026-12-20T09:00", 0, "r0", "d0"}, {"2026-12-20T22:00", 0, "", "d0"}, {"2026-12-21T08:00", 1, "r1", "d1"}},
      // a gap starts over at 0 with day 0's reward
      {{"2026-12-20", 0, "r0", "d0"}, {"2026-12-21", 1, "r1", "d1"}, {"2026-12-23", 0, "r0", "d0"}},
      // past the last configured day: the count goes on, nothing runs
      {{"2026-12-20", 0, "r0", "d0"}, {"2026-12-21", 1, "r1", "d1"}, {"2026-12-22", 2, "", ""}},
      // a clock set back rewards nothing and keeps the streak; the real next day goes on from it
      {{"2026-12-20", 0, "r0", "d0"}, {"2026-12-21", 1, "r1", "d1"}, {"2026-12-19", 1, "", "d1"},
       {"2026-12-22", 2, "", ""}},
      // a clock in the future is a gap; setting it back afterwards gives nothing
      {{"2026-12-20", 0, "r0", "d0"}, {"2027-03-01", 0, "r0", "d0"}, {"2026-12-21", 0, "", "d0"}},
      // the turn of the year is one day
      {{"2026-12-31T23:59", 0, "r0", "d0"}, {"2027-01-01T00:01", 1, "r1", "d1"}},
  };
  for (std::size_t s = 0; s < sequences.size(); ++s) {
    ResetDatabase();
    engine::GameObject* o = engine::GameObject::Create("Daily" + std::to_string(s));
    o->SetActive(false);
    auto* daily = o->AddComponent<DailyRewardSystem>();
    std::string rewards, dayLists;
    int before = 0;
    daily->beforeCheck.AddListener([&] { ++before; });
    for (int d = 0; d < 2; ++d) {
      DailyRewardDay entry;
      entry.day = d;
      entry.onReward.AddListener([&rewards, d] { rewards += "r" + std::to_string(d); });
      entry.onDay.AddListener([&dayLists, d] { dayLists += "d" + std::to_string(d); });
      daily->days.push_back(std::move(entry));
    }
    for (std::size_t i = 0; i < sequences[s].size(); ++i) {
      const Open& open = sequences[s][i];
      SCOPED_TRACE("sequence " + std::to_string(s) + ", " + open.when);
      auto when = engine::WallClock::ParseLocal(open.when);
      ASSERT_TRUE(when);
      engine::WallClock::Set(when);
      rewards.clear();
      dayLists.clear();
      if (i == 0) o->SetActive(true);  // enabling checks
      else daily->Check();
      EXPECT_EQ(DB::Database::Instance()->DRS_days, open.streak);
      EXPECT_EQ(rewards, open.rewards);
      EXPECT_EQ(dayLists, open.dayLists);
    }
    EXPECT_EQ(before, static_cast<int>(sequences[s].size()));
    scene_.Destroy(o);
  }
}

TEST_F(RewardsTest, CountdownShowsEverySecondAndEndsOnce) {
  engine::GameObject* o = engine::GameObject::Create("Timer");
  o->SetActive(false);
  auto* timer = o->AddComponent<TextTimer>();
  engine::Text* label = Label(o);
  timer->text = engine::Handle<engine::Text>(label);
  timer->seconds = 3;
  int ended = 0;
  timer->whenEnd.AddListener([&] { ++ended; });
  o->SetActive(true);
  std::vector<std::string> shown{label->text()};
  for (int i = 0; i < 5; ++i) {
    Seconds(1);
    if (shown.back() != label->text()) shown.push_back(label->text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"00 : 03", "00 : 02", "00 : 01", "00 : 00"}));
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(timer->counting());
  EXPECT_EQ(TextTimer::Format(125), "02 : 05");
  // Counting again while counting restarts from the start value without a second routine
  // (the running one keeps its beat, so each second still takes one step).
  timer->Count();
  Seconds(1.5);
  timer->Count();
  EXPECT_EQ(label->text(), "00 : 03");
  Seconds(2.25);
  EXPECT_EQ(label->text(), "00 : 01");
  Seconds(1);
  EXPECT_EQ(ended, 2);
}

TEST_F(RewardsTest, PlayTimeAddsUpShowsHoursAfterAnHourAndFiresAtExactTotals) {
  DB::Database::Instance()->spendTimeSeconds = 3599;
  engine::GameObject* o = engine::GameObject::Create("Spender");
  auto* spender = o->AddComponent<TimeSpender>();
  engine::Text* label = Label(o);
  spender->text = engine::Handle<engine::Text>(label);
  int early = 0, exact = 0;
  TimeSpenderTrigger past;
  past.second = 60;
  past.onTime.AddListener([&] { ++early; });
  TimeSpenderTrigger at;
  at.second = 3601;
  at.onTime.AddListener([&] { ++exact; });
  spender->triggers.push_back(std::move(past));
  spender->triggers.push_back(std::move(at));
  Seconds(1.2);  // the first second counts from the first frame
  EXPECT_EQ(label->text(), "60 : 00");
  Seconds(1);
  EXPECT_EQ(label->text(), "01 : 00");  // hours : minutes from 3601 on
  Seconds(3);
  EXPECT_EQ(DB::Database::Instance()->spendTimeSeconds, 3604);
  EXPECT_EQ(exact, 1);
  EXPECT_EQ(early, 0);
  EXPECT_EQ(TimeSpender::Format(7384), "02 : 03");
}

TEST_F(RewardsTest, VolumesByGroupStartAtAHundredAndReapplyToEveryGroup) {
  EXPECT_FLOAT_EQ(VolumeGroup::GetVolume("never-used"), 100);
  EXPECT_EQ(DB::Database::Instance()->VolumeGroups.count("never-used"), 1u);
  auto make = [](const char* name, const char* group) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->SetActive(false);
    auto* src = o->AddComponent<engine::AudioSource>();
    o->AddComponent<VolumeGroup>()->GroupName = group;
    o->SetActive(true);
    return src;
  };
  engine::AudioSource* music = make("Music", "music");
  engine::AudioSource* click = make("Click", "effects");
  EXPECT_FLOAT_EQ(music->volume(), 1);  // 100 plays at full volume
  VolumeGroup::SetVolume("music", 0.25f);
  EXPECT_FLOAT_EQ(music->volume(), 0.25f);
  EXPECT_FLOAT_EQ(click->volume(), 1);
  const VolumeGroup* settings = click->gameObject().GetComponent<VolumeGroup>();
  settings->SelectGroup("effects");
  settings->SetSelectedVolume(0);
  EXPECT_FLOAT_EQ(click->volume(), 0);
  EXPECT_FLOAT_EQ(settings->GetSelectedVolume(), 0);
  settings->SelectGroup("main");
}

}  // namespace
}  // namespace Loom::Rewards
