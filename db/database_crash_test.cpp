// A process saving in a loop is killed at random moments; every time, a fresh start must find
// one of the last two saves, complete, never start over with a new database, and leave no
// temporary file of the killed process behind. DB_CRASH_SEED=<n> replays a run.
#include <gtest/gtest.h>
#include <stdio.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "db/db_test_fixture.h"
#include "engine/log/log.h"

namespace Loom::DB {
namespace {

using engine::CapturedLog;
using engine::LogType;

// Every save carries its number in several places, so a partly written save is detected.
void Fill(Database& db, int n) {
  db.version = n;
  db.DRS_days = n;
  db.achievementsRewarded.assign(300, "achievement-" + std::to_string(n));
  db.VolumeGroups.clear();
  for (int i = 0; i < 50; ++i) db.VolumeGroups["group" + std::to_string(i)] = static_cast<float>(n);
  db.spendTimeSeconds = n;
}

bool Complete(const Database& db, int n) {
  if (db.version != n || db.DRS_days != n || db.spendTimeSeconds != n) return false;
  if (db.achievementsRewarded.size() != 300 || db.VolumeGroups.size() != 50) return false;
  for (const auto& a : db.achievementsRewarded)
    if (a != "achievement-" + std::to_string(n)) return false;
  for (const auto& [k, v] : db.VolumeGroups)
    if (v != static_cast<float>(n)) return false;
  return true;
}

class DatabaseCrashTest : public testing::DatabaseFixture {};

TEST_F(DatabaseCrashTest, KilledWhileSavingAlwaysLeavesARecentCompleteSave) {
  constexpr int kKills = 200;
  Fill(*Database::Instance(), 0);
  Database::Save();
  const char* fixed = std::getenv("DB_CRASH_SEED");
  const unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
  std::printf("kill test seed %u (DB_CRASH_SEED=%u replays it)\n", seed, seed);
  RecordProperty("seed", std::to_string(seed));
  std::mt19937 random(seed);
  const auto started = std::chrono::steady_clock::now();
  int lastSeen = 0;
  int fallbacks = 0, staged = 0;
  for (int round = 0; round < kKills; ++round) {
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const int start = lastSeen + 1;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFd[0]);
      for (int n = start;; ++n) {
        Fill(*Database::Instance(), n);
        Database::Save();
        // Reported only once the save is complete.
        if (::write(pipeFd[1], &n, sizeof n) != sizeof n) ::_exit(3);
      }
    }
    ::close(pipeFd[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 12000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    int completed = start - 1, n = 0;
    while (::read(pipeFd[0], &n, sizeof n) == sizeof n) completed = n;
    ::close(pipeFd[0]);

    ResetDatabaseState();  // a fresh start: no instance, sources rebuilt
    CapturedLog log;
    const Database& db = *Database::Instance();
    ASSERT_FALSE(log.Has(LogType::Info, {"Database Creating"})) << "round " << round << ", seed " << seed;
    // Either the last reported save or the one that was being written when the kill came.
    const bool isLast = Complete(db, completed);
    const bool isNext = Complete(db, completed + 1);
    ASSERT_TRUE(isLast || isNext) << "round " << round << ": loaded version " << db.version << ", completed "
                                  << completed << ", seed " << seed;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      ASSERT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
          << "round " << round << ": left behind " << entry.path() << ", seed " << seed;
    fallbacks += log.Has(LogType::Warning, {"loaded the backup"});
    staged += log.Has(LogType::Warning, {"a save was cut short"});
    lastSeen = db.version;
  }
  RecordProperty("backup_fallbacks", fallbacks);
  RecordProperty("staging_used", staged);
  std::printf("%d kills in %.1f s: the staging file was used %d times, the backup %d times\n", kKills,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), staged, fallbacks);
}

}  // namespace
}  // namespace Loom::DB
