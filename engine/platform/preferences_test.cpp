#include "engine/platform/preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/captured_log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// The same behaviour checks run on the database and on the test double, so the double
// cannot drift from what the game gets on a real device.
template <class T>
class PreferencesContract : public ::testing::Test {
 protected:
  void SetUp() override { DataFolder::UseTemporary(); }
  T prefs;
};
using Implementations = ::testing::Types<DesktopPreferences, TestPreferences>;
TYPED_TEST_SUITE(PreferencesContract, Implementations);

TYPED_TEST(PreferencesContract, GetSetKindsAndDefaults) {
  auto& p = this->prefs;
  EXPECT_EQ(p.GetString("PrefDatabaseSource", "notfound"), "notfound");
  EXPECT_EQ(p.GetInt("PrefDatabaseSource_time", 0), 0);
  EXPECT_FALSE(p.HasKey("PrefDatabaseSource"));

  p.SetString("PrefDatabaseSource", "cloud");
  p.SetInt("PrefDatabaseSource_time", -2147483647 - 1);
  EXPECT_EQ(p.GetString("PrefDatabaseSource", "notfound"), "cloud");
  EXPECT_EQ(p.GetInt("PrefDatabaseSource_time", 0), -2147483647 - 1);
  EXPECT_TRUE(p.HasKey("PrefDatabaseSource"));

  // One kind per key: reading the other kind gives the default; setting it replaces.
  EXPECT_EQ(p.GetInt("PrefDatabaseSource", 7), 7);
  EXPECT_EQ(p.GetString("PrefDatabaseSource_time", "none"), "none");
  p.SetInt("PrefDatabaseSource", 3);
  EXPECT_EQ(p.GetInt("PrefDatabaseSource", 0), 3);
  EXPECT_EQ(p.GetString("PrefDatabaseSource", "gone"), "gone");

  p.SetString("empty", "");
  EXPECT_TRUE(p.HasKey("empty"));
  EXPECT_EQ(p.GetString("empty", "default"), "");

  p.DeleteKey("PrefDatabaseSource");
  EXPECT_FALSE(p.HasKey("PrefDatabaseSource"));
  p.DeleteKey("never-there");  // no effect, no error
  p.Save();
}

TYPED_TEST(PreferencesContract, KeysThatLookLikeSqlAreStoredVerbatim) {
  const std::string keys[] = {
      "'; DROP TABLE preferences; --",
      "x' OR '1'='1",
      "\"quoted\"",
      "%",
      "_",
      "a%b_c",
      "key with spaces",
      "ünïcødé ключ",
      "",
      std::string("nul\0inside", 10),
      "?1",
      "--",
  };
  auto& p = this->prefs;
  for (size_t i = 0; i < std::size(keys); ++i) p.SetString(keys[i], "value " + std::to_string(i) + " '\";");
  for (size_t i = 0; i < std::size(keys); ++i)
    EXPECT_EQ(p.GetString(keys[i], "missing"), "value " + std::to_string(i) + " '\";") << "key " << i;
  EXPECT_FALSE(p.HasKey("anything else"));     // no key matched as a pattern
  EXPECT_FALSE(p.HasKey(std::string("nul")));  // the NUL is part of the key
  p.DeleteKey("%");
  EXPECT_FALSE(p.HasKey("%"));
  EXPECT_TRUE(p.HasKey("a%b_c"));
}

class DesktopPreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = DataFolder::UseTemporary();
    Preferences::Use(nullptr);
  }
  void TearDown() override { Preferences::Use(nullptr); }
  fs::path File() const { return folder_ / "preferences.sqlite"; }
  fs::path folder_;
};

TEST_F(DesktopPreferencesTest, SurviveReopeningWithoutSave) {
  {
    DesktopPreferences p;
    p.SetString("cs-device-id", "abc-123");
    p.SetInt("lvl_ShowOnceTime", 42);
  }
  DesktopPreferences again;
  EXPECT_EQ(again.GetString("cs-device-id", "none"), "abc-123");
  EXPECT_EQ(again.GetInt("lvl_ShowOnceTime", 0), 42);
  EXPECT_TRUE(fs::exists(File()));
}

TEST_F(DesktopPreferencesTest, SurviveAnotherProcessThatDiesWithoutCleanup) {
  // No connection is open here before the fork: SQLite connections must not cross a fork.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DesktopPreferences p;
    p.SetString("from-child", "written");
    p.SetInt("count", 5);
    _exit(p.GetInt("count", 0) == 5 ? 0 : 1);  // no destructors, no Save: as if killed
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Preferences::GetString("from-child", "missing"), "written");
  EXPECT_EQ(Preferences::GetInt("count"), 5);
}

TEST_F(DesktopPreferencesTest, DamagedFileIsMovedAsideAndPreferencesStillWork) {
  // A valid database whose first page is then overwritten, and a file that never was one.
  std::string validThenDamaged;
  {
    DesktopPreferences p;
    for (int i = 0; i < 200; ++i) p.SetString("k" + std::to_string(i), std::string(100, 'v'));
  }
  {
    sqlite3* db = nullptr;  // fold the journal into the file so the damage hits real pages
    sqlite3_open(File().c_str(), &db);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    auto bytes = Files::ReadAllBytes(File());
    ASSERT_TRUE(bytes && bytes->size() > 4096);
    std::fill(bytes->begin() + 100, bytes->begin() + 4096, 0xFF);
    validThenDamaged.assign(bytes->begin(), bytes->end());
  }
  const std::string contents[] = {"this is not a database, just text\n", validThenDamaged};
  for (const auto& content : contents) {
    SCOPED_TRACE(content.size());
    fs::remove(File().string() + "-wal");
    fs::remove(File().string() + "-shm");
    ASSERT_TRUE(Files::WriteAllText(File(), content));
    CapturedLog log;
    {
      DesktopPreferences p;
      EXPECT_EQ(p.GetString("k1", "fresh"), "fresh");
      p.SetInt("after", 1);
    }
    EXPECT_TRUE(log.Has(LogType::Error, {File().string(), "damaged", ".broken"}));
    EXPECT_EQ(Files::ReadAllText(File().string() + ".broken"), content);  // kept for inspection
    DesktopPreferences reopened;
    EXPECT_EQ(reopened.GetInt("after", 0), 1);  // the new file is a working database
  }
}

TEST_F(DesktopPreferencesTest, UnopenableFolderFallsBackToMemory) {
  fs::path notAFolder = folder_ / "plain-file";
  ASSERT_TRUE(Files::WriteAllText(notAFolder, "x"));
  CapturedLog log;
  DataFolder::Set(notAFolder);  // creating it fails; the data folder path is a file
  Preferences::SetString("k", "v");
  EXPECT_EQ(Preferences::GetString("k"), "v");
  EXPECT_TRUE(log.Has(LogType::Error, {"preferences.sqlite", "in memory"}));
  EXPECT_EQ(Files::ReadAllText(notAFolder), "x");
}

TEST_F(DesktopPreferencesTest, ReopensWhenTheDataFolderChanges) {
  Preferences::SetString("where", "first");
  fs::path first = folder_;
  fs::path second = DataFolder::UseTemporary();
  EXPECT_FALSE(Preferences::HasKey("where"));
  Preferences::SetString("where", "second");
  DataFolder::Set(first);
  EXPECT_EQ(Preferences::GetString("where"), "first");
  DataFolder::Set(second);
  EXPECT_EQ(Preferences::GetString("where"), "second");
}

TEST(PreferencesFacadeTest, UsesTheSwappedInDouble) {
  auto fake = std::make_unique<TestPreferences>();
  auto* raw = fake.get();
  Preferences::Use(std::move(fake));
  Preferences::SetInt("x", 9);
  Preferences::Save();
  EXPECT_EQ(raw->GetInt("x", 0), 9);
  EXPECT_EQ(raw->saveCount, 1);
  Preferences::Use(nullptr);
}

}  // namespace
}  // namespace engine
