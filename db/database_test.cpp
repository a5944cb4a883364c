/*
 * Tests the life cycle of the database record against real files in a test folder and against fake
 * sources. The first call of Instance loads from the newest source that works or creates a default
 * record; Save, Reset, Reload and LoadFrom then act on that record and raise events. Many tests
 * plant files, reset the static state to imitate a new start, call Instance and then compare the
 * record, the log and the files left behind. Others cover the bridge to outside values, unusual
 * numbers, the timestamp and the event list by itself.
 */
#include "db/database.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <thread>

#include "db/database_serializer.h"
#include "db/db_test_fixture.h"
#include "db/pref_database_source.h"
#include "engine/platform/files.h"

namespace Loom::DB {
namespace {

using engine::CapturedLog;
using engine::Files;
using engine::LogType;
using S = DatabaseSources::STATE;

// A source with a fixed timestamp whose load succeeds or fails, recording the load order.
class FakeSource : public DatabaseSources {
 public:
  // order may be null when the sequence of loads does not matter. Otherwise the vector is only
  // borrowed and must outlive the last Load of this source.
  FakeSource(std::string n, int t, bool ok, std::vector<std::string>* order) : t_(t), ok_(ok), order_(order) {
    name = std::move(n);
    // The base class starts disabled, and the chooser passes over disabled sources.
    Enabled = true;
  }
  std::shared_ptr<Database> Load() override {
    // Recorded before the outcome is decided, so that failed attempts appear in the sequence too.
    if (order_) order_->push_back(name);
    if (!ok_) {
      Status = S::FAILED2LOAD;
      return nullptr;
    }
    Status = S::LOADED;
    auto db = std::make_shared<Database>();
    // The record carries the name of its source, which lets a test tell whose load won.
    db->achievementsRewarded = {name};
    return db;
  }
  void Save(const Database& db, int timestamp) override {
    ++saves;
    lastTimestamp = timestamp;
    // With async set the status stays SAVING, as for a source that finishes later, and the next
    // Database::Save has to skip it.
    if (!async)
      Status = S::SAVED;
    else
      Status = S::SAVING;
  }
  int time() override { return t_; }
  int saves = 0;
  int lastTimestamp = 0;
  bool async = false;

 private:
  int t_;
  bool ok_;
  std::vector<std::string>* order_;
};

class DatabaseTest : public testing::DatabaseFixture {};

// With no save to be found, Instance creates a record with defaults. onLoad is raised once even
// then, and a second Instance returns the same pointer without loading again.
TEST_F(DatabaseTest, FirstStartCreatesDefaults) {
  CapturedLog log;
  int loads = 0;
  Database::onLoad.Add([&] { ++loads; });
  Database* db = Database::Instance();
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(log.Has(LogType::Info, {"Database Loading"}));
  EXPECT_TRUE(log.Has(LogType::Info, {"Database FileDatabaseSource notfound : " + File("database.json")}) ||
              !log.Has(LogType::Info, {"Trying to Load"}));
  EXPECT_TRUE(log.Has(LogType::Info, {"Database Creating"}));
  EXPECT_EQ(db->name(), "Database");
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(db->Volume, 1.0f);
  EXPECT_EQ(db->QualityLevel, 3);
  EXPECT_EQ(db->Language, 0);
  EXPECT_EQ(db->version, 0);
  EXPECT_FALSE(db->market_manager_initialized);
  EXPECT_FALSE(db->kestrelProfile);
  EXPECT_TRUE(db->achievementsRewarded.empty() && db->VolumeGroups.empty() && db->inventoryPositions.empty());
  EXPECT_EQ(Database::Instance(), db);  // no second load
  EXPECT_EQ(loads, 1);
}

// Follows three saves. The first has nothing to back up, the second turns the text with Language 2
// into the backup, and the third replaces that by Language 3, so the backup stays one save behind.
TEST_F(DatabaseTest, SaveWritesFileTimestampAndBackup) {
  CapturedLog log;
  Database::Instance()->Language = 2;
  const int before = Database::Timestamp();
  Database::Save();
  const int after = Database::Timestamp();
  EXPECT_TRUE(log.Has(LogType::Info, {"Database Saving"}));
  EXPECT_TRUE(log.Has(LogType::Info, {"Database Trying to Save with FileDatabaseSource"}));
  EXPECT_TRUE(log.Has(LogType::Info, {"Database FileDatabaseSource Saved : " + File("database.json")}));
  EXPECT_TRUE(Files::Exists(File("database.json")));
  EXPECT_TRUE(Files::Exists(File("database.jsondate")));
  EXPECT_FALSE(Files::Exists(File("database.json.old")));  // first save: no backup
  // The staging file must be gone after a complete save, because one found at the next start is
  // taken for a save that was cut short.
  EXPECT_FALSE(Files::Exists(File("database.json.new")));
  std::string first = *Files::ReadAllText(File("database.json"));
  EXPECT_EQ(first.find(' '), std::string::npos);
  // The date file holds the second of the save (a slow host may cross into the next second).
  const int saved = std::stoi(*Files::ReadAllText(File("database.jsondate")));
  EXPECT_GE(saved, before);
  EXPECT_LE(saved, after);

  Database::Instance()->Language = 3;
  Database::Save();
  EXPECT_EQ(*Files::ReadAllText(File("database.json.old")), first);
  Database::Instance()->Language = 4;
  Database::Save();
  EXPECT_NE(Files::ReadAllText(File("database.json.old"))->find("\"Language\":3"), std::string::npos);

  // Dropping the instance and resetting the static state imitates a new process, so the value
  // below can only come from the file.
  Database::instance.reset();
  testing::DatabaseFixture::ResetDatabaseState();
  EXPECT_EQ(Database::Instance()->Language, 4);
}

TEST_F(DatabaseTest, BeforeSaveWritesIntoTheRecordThatIsSaved) {
  // State kept outside the record (the avatar's outfit) is written in just before saving, so
  // every save carries it, whoever asked for the save.
  std::vector<std::string> events;
  // The callback changes the live record while a save is under way. The file must contain that
  // change, so the event has to come before the record is turned into text.
  Database::beforeSave.Add([&] {
    events.push_back("beforeSave");
    Database::Instance()->Language = 3;
  });
  Database::onSave.Add([&] { events.push_back("onSave"); });
  Database::Save();
  EXPECT_EQ(events, (std::vector<std::string>{"beforeSave", "onSave"}));
  EXPECT_NE(Files::ReadAllText(File("database.json"))->find("\"Language\":3"), std::string::npos);
}

TEST_F(DatabaseTest, SavedFormHasEveryMemberOfTheDatabase) {
  Database::Instance()->kestrelProfile = std::make_shared<KestrelProfile>(KestrelProfile{"ann", ""});
  std::string text = DatabaseSerializer::Serialize(*Database::Instance());
  // The reader ignores unknown names and keeps defaults for absent ones, so a renamed member would
  // silently lose its value from existing saves. Checking each name guards against that.
  for (const char* member :
       {"achievementsRewarded", "DRS_previousDay", "DRS_days", "kestrelProfile", "Language", "inventoryPositions",
        "productPositions", "market_manager_initialized", "Volume", "QualityLevel", "version", "spendTimeSeconds",
        "VolumeGroups", "floatValues", "boolValues", "colorValues", "stringValues", "vector3Values"})
    EXPECT_NE(text.find("\"" + std::string(member) + "\":"), std::string::npos) << member;
  EXPECT_NE(text.find(R"("Volume":1.0,"QualityLevel":3)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("kestrelProfile":{"username":"ann","key":""})"), std::string::npos) << text;
  EXPECT_EQ(text.find("\"name\""), std::string::npos) << "engine object members are not saved";
}

// Describes the sources in list order, the sequence in which they should be tried and the one
// whose record should end up live.
struct PickCase {
  const char* label;
  std::vector<std::tuple<std::string, int, bool>> sources;  // name, time, load succeeds
  std::vector<std::string> loadOrder;
  std::string loadedFrom;  // "" = created
};

// The highest positive time is tried first, and each failure moves on to the next newest: with
// times 3, 4 and 5 all failing, the sequence is C, B, A. Equal times go to the source earlier in
// the list, and a time of 0 or less means there is no save.
TEST_F(DatabaseTest, LoadPicksTheNewestSourceAndFallsBack) {
  const PickCase cases[] = {
      {"newest first", {{"File", 100, true}, {"Cloud", 200, true}}, {"Cloud"}, "Cloud"},
      {"newest fails, next pass", {{"File", 100, true}, {"Cloud", 200, false}}, {"Cloud", "File"}, "File"},
      {"tie: earlier wins", {{"A", 150, true}, {"B", 150, true}}, {"A"}, "A"},
      {"no timestamp never chosen", {{"A", 0, true}, {"B", 5, false}}, {"B"}, ""},
      {"all fail", {{"A", 3, false}, {"B", 4, false}, {"C", 5, false}}, {"C", "B", "A"}, ""},
      {"negative time is none", {{"A", -5, true}}, {}, ""},
  };
  for (const auto& c : cases) {
    // The record of the previous case has to go first, or Instance would return it without asking
    // the new sources.
    testing::DatabaseFixture::ResetDatabaseState();
    std::vector<std::string> order;
    // The fixture installs the file source; clearing the list leaves the fakes of this case to
    // compete alone.
    Database::sources().clear();
    for (const auto& [n, t, ok] : c.sources)
      Database::sources().push_back(std::make_shared<FakeSource>(n, t, ok, &order));
    CapturedLog log;
    Database* db = Database::Instance();
    EXPECT_EQ(order, c.loadOrder) << c.label;
    if (c.loadedFrom.empty()) {
      EXPECT_TRUE(log.Has(LogType::Info, {"Database Creating"})) << c.label;
      EXPECT_TRUE(db->achievementsRewarded.empty()) << c.label;
    } else {
      EXPECT_TRUE(log.Has(LogType::Info, {"Database Trying to Load with " + c.loadedFrom})) << c.label;
      EXPECT_EQ(db->achievementsRewarded, std::vector<std::string>{c.loadedFrom}) << c.label;
    }
  }
}

// Off and Empty have the newest times but are excluded by their flags. Of the remaining two, Busy
// with 300 comes before Old with 100 and is already loading, so the choice ends there. Old is not
// tried, and a default record is created.
TEST_F(DatabaseTest, DisabledUnloadableAndLoadingSources) {
  std::vector<std::string> order;
  auto off = std::make_shared<FakeSource>("Off", 500, true, &order);
  off->Enabled = false;
  auto empty = std::make_shared<FakeSource>("Empty", 400, true, &order);
  empty->Loadable = false;
  auto busy = std::make_shared<FakeSource>("Busy", 300, true, &order);
  busy->Status = S::LOADING;
  auto old = std::make_shared<FakeSource>("Old", 100, true, &order);
  Database::sources() = {off, empty, busy, old};
  CapturedLog log;
  Database::Instance();
  EXPECT_TRUE(order.empty()) << "the newest eligible source is still loading: stop";
  EXPECT_TRUE(log.Has(LogType::Info, {"Database Creating"}));
}

// LoadFrom goes by name alone: Cloud has time 0, which an ordinary load passes over, yet it is
// loaded although Other has 999.
TEST_F(DatabaseTest, LoadFromIgnoresTimestampsAndRaisesOnLoadFirst) {
  std::vector<std::string> order, events;
  auto a = std::make_shared<FakeSource>("Cloud", 0, true, &order);
  auto b = std::make_shared<FakeSource>("Other", 999, true, &order);
  Database::sources() = {b, a};
  Database::Instance();
  // The Instance call above has already tried Other, so the list is cleared to record LoadFrom
  // alone.
  order.clear();
  // The list of loads is still empty when the event arrives, so onLoad is raised before the source
  // is asked. A listener cannot count on seeing the new record yet.
  Database::onLoad.Add([&] { events.push_back(order.empty() ? "onLoad before load" : "onLoad after load"); });
  EXPECT_TRUE(Database::LoadFrom("Cloud"));
  EXPECT_EQ(order, std::vector<std::string>{"Cloud"});
  EXPECT_EQ(events, std::vector<std::string>{"onLoad before load"});
  EXPECT_EQ(Database::Instance()->achievementsRewarded, std::vector<std::string>{"Cloud"});

  // The same pointer, not just equal content, must survive the two failures below: an unknown name
  // and a load that fails.
  Database* live = Database::Instance();
  EXPECT_FALSE(Database::LoadFrom("Nobody"));
  auto bad = std::make_shared<FakeSource>("Bad", 10, false, &order);
  Database::sources().push_back(bad);
  EXPECT_FALSE(Database::LoadFrom("Bad"));
  EXPECT_EQ(Database::Instance(), live) << "a failed LoadFrom keeps the live instance";
}

// The cloud fake remains SAVING after the first save, so the second must pass over it, leaving its
// count at 1, while the file source still saves.
TEST_F(DatabaseTest, SaveSkipsBusySourcesAndReportsWhenNothingSaves) {
  auto file = Database::sources()[0];
  auto cloud = std::make_shared<FakeSource>("ASSCloudDatabaseSource", 0, true, nullptr);
  cloud->async = true;
  Database::sources().push_back(cloud);
  Database::Instance();
  Database::Save();
  EXPECT_EQ(cloud->saves, 1);
  EXPECT_EQ(cloud->Status, S::SAVING);
  CapturedLog log;
  int saved = 0;
  Database::onSave.Add([&] { ++saved; });
  Database::Save();
  EXPECT_EQ(cloud->saves, 1);
  EXPECT_TRUE(
      log.Has(LogType::Info, {"Cannot Save with ASSCloudDatabaseSourceEnabled :True Saveble:True Status:SAVING"}));
  EXPECT_TRUE(log.Has(LogType::Info, {"Database FileDatabaseSource Saved"}));
  EXPECT_EQ(saved, 1);

  // Now neither source can take the save: the cloud is still busy and the file source is barred by
  // its flag. That adds an error to the info line logged for each skipped source.
  file->Saveble = false;
  CapturedLog log2;
  Database::Save();
  EXPECT_TRUE(log2.Has(LogType::Info, {"Cannot Save with FileDatabaseSourceEnabled :True Saveble:False Status:SAVED"}));
  EXPECT_TRUE(log2.Has(LogType::Error, {"Database cannot save"}));
  EXPECT_EQ(saved, 2) << "onSave is raised even when nothing saved";
}

// The volumes noted by the callbacks show which record each one saw: beforeReset still finds the
// old 0.25, onReset already the default 1.0. The save comes last, so the file holds the reset
// record.
TEST_F(DatabaseTest, ResetOrderAndDefaults) {
  std::vector<std::string> events;
  Database::Instance()->Volume = 0.25f;
  Database::beforeReset.Add([&] { events.push_back("beforeReset v=" + std::to_string(Database::Instance()->Volume)); });
  Database::onReset.Add([&] { events.push_back("onReset v=" + std::to_string(Database::Instance()->Volume)); });
  Database::onSave.Add([&] { events.push_back("onSave"); });
  Database::Reset();
  EXPECT_EQ(events, (std::vector<std::string>{"beforeReset v=0.250000", "onReset v=1.000000", "onSave"}));
  EXPECT_TRUE(Files::Exists(File("database.json")));
}

// The unsaved change to 1 is discarded, and the saved 9 comes back. The listener is added after
// the first load, so it counts the reload alone.
TEST_F(DatabaseTest, ReloadReplacesTheInstanceAndRaisesOnLoad) {
  Database::Instance()->DRS_days = 9;
  Database::Save();
  Database::Instance()->DRS_days = 1;
  int loads = 0;
  Database::onLoad.Add([&] { ++loads; });
  Database::Reload();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(Database::Instance()->DRS_days, 9);
}

// One start with a given main file and date file. loads tells whether the record comes from the
// file or is created anew, and logPart may appear at any severity.
struct FileCase {
  const char* label;
  const char* text;  // nullptr: deeply nested text
  const char* date;  // nullptr: no date file
  bool loads;
  const char* logPart;
};

TEST_F(DatabaseTest, FileSourceCases) {
  // A main file without a valid timestamp is still a save: it loads as the oldest one, with a
  // warning. One that cannot be read is kept as ".broken", never lost.
  const FileCase cases[] = {
      {"missing quality level", R"({"Language":2})", "100", true, "Database FileDatabaseSource Loaded"},
      {"extra unknown member", R"({"Language":2,"futureThing":{"a":[1]}})", "100", true, "Loaded"},
      {"no timestamp", R"({"Language":2})", nullptr, true, "counts as the oldest save"},
      {"garbage timestamp", R"({"Language":2})", "12ab", true, "counts as the oldest save"},
      {"empty timestamp", R"({"Language":2})", "", true, "counts as the oldest save"},
      {"timestamp out of range", R"({"Language":2})", "99999999999", true, "counts as the oldest save"},
      {"zero timestamp", R"({"Language":2})", "0", true, "counts as the oldest save"},
      {"truncated", R"({"Language":2,"Vol)", "100", false, "Database : Data Broken (LOAD FAILED) JSON syntax error"},
      {"wrong type", R"({"Language":"two"})", "100", false, "Database : Data Broken (LOAD FAILED) expected a 32-bit"},
      {"deep nesting", nullptr, "100", false, "Database : Data Broken (LOAD FAILED) nesting deeper than 512"},
      {"json null", "null", "100", false, "Database : Data Broken (LOAD FAILED) the saved text is null"},
  };
  for (const auto& c : cases) {
    testing::DatabaseFixture::ResetDatabaseState();
    std::string main = c.text ? c.text : R"({"deeply":)" + std::string(100000, '[');
    Files::WriteAllText(File("database.json"), main);
    if (c.date)
      Files::WriteAllText(File("database.jsondate"), c.date);
    else
      Files::Delete(File("database.jsondate"));
    // A backup or a broken text left by an earlier case would change the outcome of this one: with
    // a backup present, a broken main file would not lead to a default record.
    Files::Delete(File("database.json.old"));
    Files::Delete(File("database.json.broken"));
    CapturedLog log;
    Database* db = Database::Instance();
    bool hasPart = log.Has(LogType::Info, {c.logPart}) || log.Has(LogType::Warning, {c.logPart}) ||
                   log.Has(LogType::Error, {c.logPart});
    EXPECT_TRUE(hasPart) << c.label;
    if (c.loads) {
      // Language 2 comes from the file, whereas 3 is the default quality level, which none of the
      // texts mentions.
      EXPECT_EQ(db->Language, 2) << c.label;
      EXPECT_EQ(db->QualityLevel, 3) << c.label;
      EXPECT_EQ(log.Count(LogType::Error), 0u) << c.label;
      // A missing or unusable date costs a warning but no error. With the valid date of 100 not
      // even a warning is allowed.
      const bool dated = c.date && std::string(c.date) == "100";
      if (dated) {
        EXPECT_EQ(log.Count(LogType::Warning), 0u) << c.label;
      }
      // Loading must leave a readable main file exactly as it was.
      EXPECT_EQ(*Files::ReadAllText(File("database.json")), main) << c.label;
    } else {
      EXPECT_EQ(db->Language, 0) << c.label;
      EXPECT_TRUE(log.Has(LogType::Info, {"Database Creating"})) << c.label;
      // The unreadable text is moved, not copied: the main name is free for the next save, and the
      // complete text lies under ".broken".
      EXPECT_FALSE(Files::Exists(File("database.json"))) << c.label;
      EXPECT_EQ(Files::ReadAllText(File("database.json.broken")), main) << c.label;
    }
  }
}

TEST_F(DatabaseTest, ABrokenFileIsKeptAsideAndNeverBecomesTheBackup) {
  // No backup: the broken text survives any number of saves.
  Files::WriteAllText(File("database.json"), "{broken");
  Files::WriteAllText(File("database.jsondate"), "100");
  auto src = std::static_pointer_cast<FileDatabaseSource>(Database::sources()[0]);
  // Load is called on the source itself, ahead of Instance, to see the status and flag it leaves
  // without the chooser.
  EXPECT_EQ(src->Load(), nullptr);
  EXPECT_EQ(src->Status, S::FAILED2LOAD);
  // The flag is cleared when nothing is found, not when a save is present but cannot be read.
  EXPECT_TRUE(src->Loadable);
  EXPECT_EQ(*Files::ReadAllText(File("database.json.broken")), "{broken");
  Database::Instance();
  // Two saves are needed, because only the second finds a main file to turn into the backup.
  // Neither may touch the broken text.
  Database::Save();
  Database::Save();
  EXPECT_EQ(*Files::ReadAllText(File("database.json.broken")), "{broken");

  // With a good backup: it is loaded, and the next saves keep it as the backup.
  testing::DatabaseFixture::ResetDatabaseState();
  // This is valid JSON, but Language has the wrong type. The main file is the newer one at 200, so
  // loading reaches the backup of 100 only after that failure.
  Files::WriteAllText(File("database.json"), R"({"Language":"x"})");
  Files::WriteAllText(File("database.jsondate"), "200");
  Files::WriteAllText(File("database.json.old"), R"({"Language":5})");
  Files::WriteAllText(File("database.json.olddate"), "100");
  CapturedLog log;
  EXPECT_EQ(Database::Instance()->Language, 5);
  EXPECT_TRUE(log.Has(LogType::Warning, {"loaded the backup " + File("database.json.old")}));
  Database::Instance()->Language = 6;
  Database::Save();
  // The broken main file had been set aside, so this save found nothing to turn into a backup and
  // the good one stays.
  EXPECT_EQ(*Files::ReadAllText(File("database.json.old")), R"({"Language":5})");
  EXPECT_EQ(*Files::ReadAllText(File("database.json.broken")), R"({"Language":"x"})");
  testing::DatabaseFixture::ResetDatabaseState();
  EXPECT_EQ(Database::Instance()->Language, 6);
}

TEST_F(DatabaseTest, BackupIsUsedWhenTheMainFileIsMissingOrBroken) {
  auto src = std::static_pointer_cast<FileDatabaseSource>(Database::sources()[0]);
  Database::Instance()->Language = 5;
  // Saving through the source directly lets the test choose the dates. Database::Save would stamp
  // both saves with the current time, and the check on the backup's date could not tell them
  // apart.
  src->Save(*Database::Instance(), 100);
  Database::Instance()->Language = 6;
  src->Save(*Database::Instance(), 200);  // .old holds Language 5, saved at 100
  EXPECT_EQ(src->time(), 200);

  struct Case {
    const char* label;
    bool removeMain;
    bool breakMain;
  } cases[] = {{"main missing", true, false}, {"main broken", false, true}};
  for (const auto& c : cases) {
    // The intact text is kept so that the main file can be put back at the end of the pass and the
    // next case again starts from a readable one.
    auto mainText = *Files::ReadAllText(File("database.json"));
    if (c.removeMain) Files::Delete(File("database.json"));
    // The first half of an object lacks its closing brace, so reading it fails as for a file cut
    // off while being written.
    if (c.breakMain) Files::WriteAllText(File("database.json"), mainText.substr(0, mainText.size() / 2));
    testing::DatabaseFixture::ResetDatabaseState();
    auto fresh = std::static_pointer_cast<FileDatabaseSource>(Database::sources()[0]);
    CapturedLog log;
    EXPECT_EQ(Database::Instance()->Language, 5) << c.label;
    EXPECT_TRUE(log.Has(LogType::Warning, {"loaded the backup " + File("database.json.old")})) << c.label;
    EXPECT_FALSE(log.Has(LogType::Info, {"Database Creating"})) << c.label;
    EXPECT_EQ(fresh->time(), 100) << c.label << ": what is left is the backup, with its own date";
    Files::WriteAllText(File("database.json"), mainText);
  }
  // Both broken: the failure is reported, both texts are kept, a fresh database is made.
  Files::WriteAllText(File("database.json"), "{");
  Files::WriteAllText(File("database.json.old"), "[");
  testing::DatabaseFixture::ResetDatabaseState();
  CapturedLog log;
  EXPECT_EQ(Database::Instance()->Language, 0);
  EXPECT_TRUE(log.Has(LogType::Error, {"Database : Data Broken (LOAD FAILED) "}));
  EXPECT_TRUE(log.Has(LogType::Info, {"Database Creating"}));
  EXPECT_EQ(*Files::ReadAllText(File("database.json.broken")), "{");
  // The backup is set aside under a name of its own, so the two broken texts do not overwrite each
  // other.
  EXPECT_EQ(*Files::ReadAllText(File("database.json.old.broken")), "[");
}

TEST_F(DatabaseTest, ADamagedMainFileFallsBackWithTheBackupsDate) {
  // File main saved at 300 (damaged), its backup at 100; a second source holds a save of 200.
  // The file source first looks newest, but what it can give is older than the other source.
  auto src = std::static_pointer_cast<FileDatabaseSource>(Database::sources()[0]);
  Database::Instance()->Language = 1;
  src->Save(*Database::Instance(), 100);
  Database::Instance()->Language = 3;
  src->Save(*Database::Instance(), 300);
  // The date file still says 300, so the damage does not show in the timestamp, only when the text
  // is read.
  Files::WriteAllText(File("database.json"), "{\"Language\":");
  testing::DatabaseFixture::ResetDatabaseState();
  std::vector<std::string> order;
  Database::sources().push_back(std::make_shared<FakeSource>("Other", 200, true, &order));
  CapturedLog log;
  // The file source leads with 300 against 200. Once its main text fails, it can offer only the
  // copy of 100, which loses to Other.
  EXPECT_EQ(Database::Instance()->achievementsRewarded, std::vector<std::string>{"Other"});
  EXPECT_EQ(order, std::vector<std::string>{"Other"});
  EXPECT_TRUE(log.Has(LogType::Warning, {"Database FileDatabaseSource holds only an older copy; Other is newer"}));

  // If the newer source fails, the backup is what loads.
  testing::DatabaseFixture::ResetDatabaseState();
  Database::sources().push_back(std::make_shared<FakeSource>("Other", 200, false, nullptr));
  EXPECT_EQ(Database::Instance()->Language, 1);
}

TEST_F(DatabaseTest, AnUndatedMainFileIsTheOldestCandidateAndNeverReplacesTheBackup) {
  Files::WriteAllText(File("database.json"), R"({"Language":2})");
  Files::WriteAllText(File("database.json.old"), R"({"Language":1})");
  Files::WriteAllText(File("database.json.olddate"), "50");
  // Any dated source goes first ...
  std::vector<std::string> order;
  // A time as low as 2 is enough to go first. The undated main file ranks below it, and the
  // backup's date of 50 is not lent to that file.
  Database::sources().push_back(std::make_shared<FakeSource>("Other", 2, false, &order));
  CapturedLog log;
  EXPECT_EQ(Database::Instance()->Language, 2) << "... and when it fails the undated file still loads";
  EXPECT_EQ(order, std::vector<std::string>{"Other"});
  EXPECT_TRUE(log.Has(LogType::Warning, {"no valid timestamp for the main file"}));
  // The undated file is not rotated over the dated backup; its content lives on in the save.
  Database::Instance()->Language = 4;
  Database::Save();
  EXPECT_EQ(*Files::ReadAllText(File("database.json.old")), R"({"Language":1})");
  EXPECT_EQ(*Files::ReadAllText(File("database.json.olddate")), "50");
  testing::DatabaseFixture::ResetDatabaseState();
  EXPECT_EQ(Database::Instance()->Language, 4);
  // Dated from now on: the next save makes it the backup, with its date.
  const std::string date = *Files::ReadAllText(File("database.jsondate"));
  Database::Save();
  EXPECT_NE(Files::ReadAllText(File("database.json.old"))->find("\"Language\":4"), std::string::npos);
  EXPECT_EQ(*Files::ReadAllText(File("database.json.olddate")), date);
}

TEST_F(DatabaseTest, AStagingFileLeftBetweenTheRenamesIsFoundAndUsed) {
  // A save cut short leaves the newest complete text in the staging file, with the main file
  // still there (before the first rename) or already moved to the backup (between them).
  // Should the main file be damaged as well, it is kept aside, not made the backup.
  enum Variant { MainInPlace, MainMoved, MainDamaged };
  for (Variant v : {MainInPlace, MainMoved, MainDamaged}) {
    testing::DatabaseFixture::ResetDatabaseState();
    // Emptying the folder keeps the backups and broken texts of one variant from reaching the
    // next.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    auto src = std::static_pointer_cast<FileDatabaseSource>(Database::sources()[0]);
    Database::Instance()->Language = 1;
    src->Save(*Database::Instance(), 100);
    Database::Instance()->Language = 2;
    src->Save(*Database::Instance(), 200);
    Database::Instance()->Language = 3;
    // Plants the staging file by hand with the text for Language 3, as a save would leave it if it
    // stopped before its renames. The main file holds 2 and the backup 1 at this point.
    Files::WriteAllText(File("database.json.new"), DatabaseSerializer::Serialize(*Database::Instance()));
    // This is the state between the two renames: the backup already holds Language 2 and there is
    // no main file.
    if (v == MainMoved) Files::Move(File("database.json"), File("database.json.old"));
    if (v == MainDamaged) Files::WriteAllText(File("database.json"), "{\"Lang");

    testing::DatabaseFixture::ResetDatabaseState();
    CapturedLog log;
    EXPECT_EQ(Database::Instance()->Language, 3) << v;
    EXPECT_TRUE(log.Has(LogType::Warning, {"a save was cut short"})) << v;
    // The interrupted save is finished: staging in place, the previous save as the backup.
    EXPECT_FALSE(Files::Exists(File("database.json.new"))) << v;
    EXPECT_NE(Files::ReadAllText(File("database.json"))->find("\"Language\":3"), std::string::npos) << v;
    // Normally the previous main file with Language 2 becomes the backup. A damaged one goes to
    // ".broken" instead, so the older backup with Language 1 stays.
    const char* backup = v == MainDamaged ? "\"Language\":1" : "\"Language\":2";
    EXPECT_NE(Files::ReadAllText(File("database.json.old"))->find(backup), std::string::npos) << v;
    if (v == MainDamaged) {
      EXPECT_EQ(*Files::ReadAllText(File("database.json.broken")), "{\"Lang");
    }
    // A second start has to give the same record from the files that the first one put in order.
    testing::DatabaseFixture::ResetDatabaseState();
    EXPECT_EQ(Database::Instance()->Language, 3) << v;
  }
}

TEST_F(DatabaseTest, StartUpRemovesTheTemporaryFilesOfEarlierRuns) {
  // A process id that is certainly gone: a child that has exited and been reaped.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit ends the child without running exit handlers or flushing the output buffers copied from
  // the test process, which could otherwise print test output twice.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // The process id is part of a temporary file's name, which lets a start tell the leftovers of a
  // dead process from files that a living one may still be writing.
  const std::string dead = std::to_string(child), self = std::to_string(::getpid());
  std::filesystem::create_directories(folder_);
  // The leftovers belong to three different targets and end in different numbers, so the cleanup
  // cannot rely on one fixed name.
  const std::vector<std::string> leftovers = {".database.json.new.tmp-" + dead + "-0",
                                              ".database.jsondate.tmp-" + dead + "-4",
                                              ".database.json.olddate.tmp-" + dead + "-7"};
  // The last name begins with ".database.json" as well, so a cleanup that compared only this
  // beginning would delete a file belonging to another target.
  const std::vector<std::string> kept = {".database.json.new.tmp-" + self + "-1",  // this process's own
                                         ".other.json.tmp-" + dead + "-0",        // another file's
                                         ".database.json2.tmp-" + dead + "-0"};
  for (const auto& f : leftovers) Files::WriteAllText(File(f), "{\"Lang");
  for (const auto& f : kept) Files::WriteAllText(File(f), "x");
  Files::WriteAllText(File("database.json"), R"({"Language":2})");
  Files::WriteAllText(File("database.jsondate"), "100");
  EXPECT_EQ(Database::Instance()->Language, 2);
  for (const auto& f : leftovers) EXPECT_FALSE(Files::Exists(File(f))) << f;
  for (const auto& f : kept) EXPECT_TRUE(Files::Exists(File(f))) << f;
}

// Takes one source through its states: nothing saved, a load that finds nothing, a save, and a
// load that succeeds.
TEST_F(DatabaseTest, FileSourceFlagsAfterLoadAndSave) {
  auto src = std::static_pointer_cast<FileDatabaseSource>(Database::sources()[0]);
  EXPECT_EQ(FileDatabaseSource::instance, src.get());
  EXPECT_EQ(src->name, "FileDatabaseSource");
  EXPECT_EQ(src->path, File("database.json"));
  EXPECT_EQ(src->time(), 0);
  CapturedLog log;
  EXPECT_EQ(src->Load(), nullptr);
  EXPECT_EQ(src->Status, S::FAILED2LOAD);
  // Finding nothing switches the flag off, which keeps the chooser away from this source until a
  // successful save sets it again.
  EXPECT_FALSE(src->Loadable);
  EXPECT_TRUE(log.Has(LogType::Info, {"Database FileDatabaseSource notfound : " + File("database.json")}));
  Database db;
  src->Save(db, 1234);
  EXPECT_EQ(src->Status, S::SAVED);
  EXPECT_TRUE(src->Loadable);
  // The time is the number handed to Save, not the clock at the moment of writing.
  EXPECT_EQ(src->time(), 1234);
  EXPECT_TRUE(src->Load() != nullptr);
  EXPECT_EQ(src->Status, S::LOADED);
}

TEST_F(DatabaseTest, SaveThatCannotWriteFailsWithoutLosingTheOldSave) {
  Database::Instance()->Language = 7;
  Database::Save();
  // A folder where the staging file should go makes the write fail.
  std::filesystem::create_directory(File("database.json.new"));
  // The inner folder makes the outer one non-empty, so a plain delete cannot clear it out of the
  // way.
  std::filesystem::create_directory(File("database.json.new") + "/x");
  CapturedLog log;
  Database::Instance()->Language = 8;
  Database::Save();
  auto src = Database::sources()[0];
  EXPECT_EQ(src->Status, S::FAILED2SAVE);
  EXPECT_TRUE(log.Has(LogType::Error, {"Database FileDatabaseSource Save failed"}));
  testing::DatabaseFixture::ResetDatabaseState();
  // The failed write must have stopped before the main file was replaced, so the save with 7 still
  // loads after a new start.
  EXPECT_EQ(Database::Instance()->Language, 7);
}

// The preferences source follows the same contract as the file source: the same status changes,
// the same handling of the Loadable flag and the same message for broken text.
TEST_F(DatabaseTest, PrefSource) {
  PrefDatabaseSource pref;
  EXPECT_EQ(PrefDatabaseSource::instance, &pref);
  EXPECT_EQ(pref.name, "PrefDatabaseSource");
  EXPECT_EQ(pref.time(), 0);
  {
    CapturedLog log;
    EXPECT_EQ(pref.Load(), nullptr);
    EXPECT_TRUE(log.Has(LogType::Info, {"Database PrefDatabaseSource notfound"}));
    EXPECT_EQ(pref.Status, S::FAILED2LOAD);
    EXPECT_FALSE(pref.Loadable);
  }
  Database db;
  db.Language = 3;
  {
    CapturedLog log;
    pref.Save(db, 777);
    EXPECT_TRUE(log.Has(LogType::Info, {"Database PrefDatabaseSource Saved"}));
  }
  EXPECT_EQ(pref.Status, S::SAVED);
  EXPECT_TRUE(pref.Loadable);
  EXPECT_EQ(pref.time(), 777);
  // The timestamp lies under a second key, made of the source name and "_time", apart from the
  // saved text.
  EXPECT_EQ(engine::Preferences::GetInt("PrefDatabaseSource_time"), 777);
  auto back = pref.Load();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Language, 3);
  EXPECT_EQ(pref.Status, S::LOADED);
  // Replaces only the text by a truncated one; the stored time remains 777.
  engine::Preferences::SetString("PrefDatabaseSource", "{\"Language\":");
  CapturedLog log;
  EXPECT_EQ(pref.Load(), nullptr);
  EXPECT_TRUE(log.Has(LogType::Error, {"Database : Data Broken (LOAD FAILED) "}));
  // As with a broken file, a save that is present but unreadable leaves the flag set.
  EXPECT_TRUE(pref.Loadable);

  // In a source list it competes by timestamp like any other.
  Database::sources() = {Database::sources()[0], std::make_shared<PrefDatabaseSource>()};
  // The time of 777 is still stored and the file source holds no save, so the preferences are
  // chosen.
  engine::Preferences::SetString("PrefDatabaseSource", R"({"Language":9})");
  EXPECT_EQ(Database::Instance()->Language, 9);
}

// The value maps live outside the record. Writing a record asks the bridge's read functions for
// them, and reading one hands the values over to its write functions.
TEST_F(DatabaseTest, ValueMapsGoThroughTheBridge) {
  std::map<std::string, float> floats{{"coins", 5}, {"gems", 1}};
  std::map<std::string, std::string> strings{{"nick", "ann"}};
  int loadAllCalls = 0;
  // Floats get all three functions, strings only a reader and the other kinds none, so the test
  // also covers functions that are not installed.
  ValueMapBridge bridge;
  bridge.floats.read = [&] { return floats; };
  bridge.floats.loadAll = [&] { ++loadAllCalls; };
  // Returns false for an unknown name instead of adding it, which is how the database learns that
  // a value could not be set.
  bridge.floats.write = [&](const std::string& k, const float& v) {
    auto it = floats.find(k);
    if (it == floats.end()) return false;
    it->second = v;
    return true;
  };
  bridge.strings.read = [&] { return strings; };
  ValueMapBridge::Install(bridge);

  std::string text = DatabaseSerializer::Serialize(*Database::Instance());
  EXPECT_NE(text.find(R"("floatValues":{"coins":5.0,"gems":1.0})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("stringValues":{"nick":"ann"})"), std::string::npos) << text;
  // Without a reader the map is written as empty and not left out, so the member is still present
  // in the text.
  EXPECT_NE(text.find(R"("boolValues":{})"), std::string::npos) << text;

  CapturedLog log;
  // Five values have nowhere to go: ghost is unknown to the float writer, and nick, sky, spot and
  // muted have no writer at all. Each causes one error, which makes the 5 counted below.
  auto db = DatabaseSerializer::Deserialize<Database>(
      R"({"floatValues":{"coins":9,"ghost":3,"gems":2},"stringValues":{"nick":"bob"},"colorValues":{"sky":{"r":0,"g":0,"b":1,"a":1}},"vector3Values":{"spot":{"x":1,"y":2,"z":3}},"boolValues":{"muted":true}})");
  ASSERT_TRUE(db);
  EXPECT_EQ(floats["coins"], 9);
  EXPECT_EQ(floats["gems"], 2);
  // count does not insert the name it looks for, whereas operator[] would add ghost to the map.
  EXPECT_EQ(floats.count("ghost"), 0u);
  // loadAll runs once for the whole map, although three float values were read.
  EXPECT_EQ(loadAllCalls, 1);
  EXPECT_TRUE(log.Has(LogType::Error, {"Database not set float value ghost"}));
  EXPECT_TRUE(log.Has(LogType::Error, {"Database not set string value nick"}));  // no writer installed
  EXPECT_TRUE(log.Has(LogType::Error, {"Database not set color value sky"}));
  EXPECT_TRUE(log.Has(LogType::Error, {"Database not set V_Vector3Value value spot"}));
  EXPECT_TRUE(log.Has(LogType::Error, {"Database not set bool value muted"}));
  EXPECT_EQ(log.Count(LogType::Error), 5u);
}

TEST_F(DatabaseTest, ARejectedSaveChangesNoVariable) {
  std::map<std::string, float> floats{{"coins", 5}, {"gems", 1}};
  ValueMapBridge bridge;
  bridge.floats.read = [&] { return floats; };
  bridge.floats.write = [&](const std::string& k, const float& v) {
    auto it = floats.find(k);
    if (it == floats.end()) return false;
    it->second = v;
    return true;
  };
  ValueMapBridge::Install(bridge);
  // The values come first in the text, the fault later: nothing of it may reach the variables.
  const std::string broken = R"({"floatValues":{"gems":50},"Language":"two"})";
  struct Case {
    const char* label;
    const char* backup;  // nullptr: none
    float coins, gems;
  } cases[] = {{"no backup: fresh start", nullptr, 5, 1}, {"the backup's values only", R"({"floatValues":{"coins":7}})", 7, 1}};
  for (const auto& c : cases) {
    // The reset comes before the bridge is installed again, so each case starts with a known state
    // and with these functions in place.
    testing::DatabaseFixture::ResetDatabaseState();
    ValueMapBridge::Install(bridge);
    // An earlier case may have changed the variables through the bridge, so they return to 5 and
    // 1.
    floats = {{"coins", 5}, {"gems", 1}};
    Files::WriteAllText(File("database.json"), broken);
    Files::WriteAllText(File("database.jsondate"), "100");
    Files::Delete(File("database.json.old"));
    if (c.backup) {
      Files::WriteAllText(File("database.json.old"), c.backup);
      Files::WriteAllText(File("database.json.olddate"), "90");
    }
    Database::Instance();
    // Without a backup the variables stay at 5 and 1, and the backup changes coins alone, to 7. A
    // gems value of 50 would mean that the broken text was applied while it was still being read.
    EXPECT_EQ(floats["coins"], c.coins) << c.label;
    EXPECT_EQ(floats["gems"], c.gems) << c.label;
    Database::Save();
    // A save reads the live variables through the bridge, so gems at 1.0 shows that the rejected
    // 50 does not creep into the next file either.
    EXPECT_NE(Files::ReadAllText(File("database.json"))->find(R"("gems":1.0)"), std::string::npos) << c.label;
  }
  // A result the chooser sets aside for a newer source applies nothing either.
  testing::DatabaseFixture::ResetDatabaseState();
  ValueMapBridge::Install(bridge);
  floats = {{"coins", 5}, {"gems", 1}};
  Files::WriteAllText(File("database.json"), "{");
  Files::WriteAllText(File("database.jsondate"), "300");
  Files::WriteAllText(File("database.json.old"), R"({"floatValues":{"coins":8}})");
  Files::WriteAllText(File("database.json.olddate"), "100");
  Database::sources().push_back(std::make_shared<FakeSource>("Other", 200, true, nullptr));
  EXPECT_EQ(Database::Instance()->achievementsRewarded, std::vector<std::string>{"Other"});
  // The main file of 300 is broken and its backup of 100 is older than Other at 200, so the 8 for
  // coins in that backup must not arrive.
  EXPECT_EQ(floats["coins"], 5);
  // What a source loads and the chooser accepts is applied: Load, Reload and LoadFrom.
  Files::WriteAllText(File("database.json"), R"({"floatValues":{"coins":9}})");
  // A date of 400 puts the file ahead of Other with 200, so Reload takes its values from the file.
  Files::WriteAllText(File("database.jsondate"), "400");
  Database::Reload();
  EXPECT_EQ(floats["coins"], 9);
  Files::WriteAllText(File("database.json"), R"({"floatValues":{"coins":10}})");
  EXPECT_TRUE(Database::LoadFrom("FileDatabaseSource"));
  EXPECT_EQ(floats["coins"], 10);
}

TEST_F(DatabaseTest, TheLoginKeyNeverReachesTheSavedForm) {
  Database::Instance()->kestrelProfile = std::make_shared<KestrelProfile>(KestrelProfile{"ann", "k-123-secret"});
  Database::Save();
  const std::string text = *Files::ReadAllText(File("database.json"));
  EXPECT_NE(text.find(R"("kestrelProfile":{"username":"ann","key":""})"), std::string::npos) << text;
  // Searches the whole text and not just the key member, so a copy written under any other name
  // would be found too.
  EXPECT_EQ(text.find("k-123-secret"), std::string::npos) << text;
  EXPECT_EQ(Database::Instance()->kestrelProfile->key, "k-123-secret") << "the live record is not changed";
  // An old save that still carries a key gives it to the login session, which moves it away.
  auto db = Database::FromSavedForm(R"({"kestrelProfile":{"username":"bo","key":"old-key"}})");
  ASSERT_TRUE(db && db->kestrelProfile);
  EXPECT_EQ(db->kestrelProfile->key, "old-key");
}

// Puts each numeral straight into the Volume member of a saved file. If the reader refused one,
// the file would be set aside and Language would fall back to 0, so the 2 shows that the whole
// record was read.
TEST_F(DatabaseTest, NumbersThatUsedToBreakTheReaderLoad) {
  struct Case {
    const char* numeral;
    float volume;
  } cases[] = {{"0e62", 0.0f}, {"0e400", 0.0f}, {"0.0e-999999999999", 0.0f}, {"-0", -0.0f},
               {"1e400", std::numeric_limits<float>::infinity()}, {"-1e400", -std::numeric_limits<float>::infinity()},
               {"1e-400", 0.0f}, {"25e-2", 0.25f}};
  for (const auto& c : cases) {
    testing::DatabaseFixture::ResetDatabaseState();
    Files::WriteAllText(File("database.json"), std::string(R"({"Language":2,"Volume":)") + c.numeral + "}");
    Files::WriteAllText(File("database.jsondate"), "100");
    CapturedLog log;
    Database* db = Database::Instance();
    EXPECT_FALSE(log.Has(LogType::Info, {"Database Creating"})) << c.numeral;
    EXPECT_EQ(db->Language, 2) << c.numeral;
    EXPECT_EQ(db->Volume, c.volume) << c.numeral;
    // -0 passes the equality check above as 0; only the sign bit shows that it was kept.
    EXPECT_EQ(std::signbit(db->Volume), std::signbit(c.volume)) << c.numeral;
  }
}

TEST_F(DatabaseTest, TimestampIsLocalWallClockSeconds) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The timestamp is UTC seconds plus the zone's offset: at UTC+2 it is 7200 more than time()
  // returns. One second of difference is allowed, because the two clock readings follow each
  // other.
  const std::int64_t expected = now + local.tm_gmtoff;
  EXPECT_LE(std::abs(Database::Timestamp() - expected), 1);
}

TEST(DatabaseEventListTest, SubscriptionsAddRemoveAndRepeat) {
  DatabaseEventList list;
  list.Raise();  // nobody: nothing happens
  int a = 0, b = 0;
  // The same callback is added twice and counts as two subscriptions with separate ids, so the
  // first raise brings a to 2. Removing id1 leaves one of them, and the next raise brings a to 3.
  // Removing an id a second time returns false.
  auto cbA = [&] { ++a; };
  auto id1 = list.Add(cbA);
  list.Add(cbA);
  auto idB = list.Add([&] { ++b; });
  list.Raise();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(list.Remove(id1));
  EXPECT_FALSE(list.Remove(id1));
  list.Raise();
  EXPECT_EQ(a, 3);
  EXPECT_TRUE(list.Remove(idB));
  // A callback that unsubscribes while being raised does not disturb the running raise.
  DatabaseEventList self;
  int runs = 0;
  // Declared ahead of the Add call because the callback captures it by reference: the id is known
  // only after Add has returned, and the callback reads it when it runs.
  DatabaseEventList::SubscriptionId selfId = 0;
  selfId = self.Add([&] {
    ++runs;
    self.Remove(selfId);
  });
  self.Add([&] { ++runs; });
  self.Raise();
  self.Raise();
  // The first raise runs both callbacks, although the first removes itself meanwhile, and the
  // second raise runs the one that is left: 2 + 1 = 3.
  EXPECT_EQ(runs, 3);
}

TEST(DatabaseEventListTest, ConcurrentSubscribersAreAllKept) {
  DatabaseEventList list;
  std::vector<std::thread> threads;
  std::atomic<int> calls{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        auto id = list.Add([&] { ++calls; });
        if (i % 2) list.Remove(id);
      }
    });
  // Every thread has to finish before the list is measured and raised, or the counts would depend
  // on timing.
  for (auto& t : threads) t.join();
  // Each of the 4 threads adds 500 callbacks and removes the 250 with an odd i, so 4 * 250 = 1000
  // remain. A smaller number would mean that one thread's change had overwritten another's.
  EXPECT_EQ(list.size(), 1000u);
  list.Raise();
  EXPECT_EQ(calls.load(), 1000);
}

}  // namespace
}  // namespace Loom::DB
