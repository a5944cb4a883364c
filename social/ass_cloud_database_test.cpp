// The cloud save source and its loader against a mock social client holding an in-memory cloud:
// uploads, downloads and their flags, and which copy the game goes on with when the cloud copy,
// the local copy or both changed since the last sync - never losing the one not chosen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "db/database.h"
#include "db/database_serializer.h"
#include "db/file_database_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/preferences.h"
#include "social/ass.h"
#include "social/ass_cloud_database_loader.h"
#include "social/ass_cloud_database_source.h"
#include "social/client_register_types.h"
#include "social/testing/fake_core.h"

namespace Loom::DB {
namespace {

using ::testing::_;
using ::testing::NiceMock;
using Bytes = std::vector<std::uint8_t>;
using STATE = DatabaseSources::STATE;

Bytes B(const std::string& s) { return {s.begin(), s.end()}; }
std::string S(const Bytes& b) { return {b.begin(), b.end()}; }

// A cloud folder in memory; `down` makes every request fail as an unreachable server does.
struct Cloud {
  // Keyed by the full cloud name, so one save takes two entries: "/save.json" and
  // "/save.jsondate".
  std::map<std::string, Bytes> files;
  bool down = false;
  // Describes the request answered last and is reset on success; the source reads it through
  // lastCloudError to tell a missing file from an outage.
  std::optional<std::string> lastError;
  // Counts single files, so one complete save adds 2.
  int uploads = 0;
};

// Fixture that joins a real cloud source to the in-memory Cloud through a mocked client. By
// default the mock answers inside the call itself, so a save or download has finished when it
// returns and a test can check the result on its next line.
class CloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Social::RegisterSocialClientTypes();
    static int n = 0;
    // The process id and the counter together give each test its own folder, even when several
    // test processes run at once.
    folder_ = std::filesystem::temp_directory_path() /
              ("cloud_test_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    std::filesystem::remove_all(folder_);
    engine::DataFolder::Set(folder_);
    // The synced time lives in the preferences, so a fresh store makes each test start as a device
    // that never synced.
    engine::Preferences::Use(std::make_unique<engine::TestPreferences>());
    Database::instance.reset();
    core_ = std::make_shared<NiceMock<Social::testing::FakeCore>>();
    // Save refuses to upload while the user name is empty, so the tests need a signed-in player.
    ASSProfileFor("ann");
    // Each branch sets lastError before it calls cb, because the source reads the error from
    // inside its callback.
    ON_CALL(*core_, CloudSaveRead(_, _))
        .WillByDefault([this](const std::string& name, Social::ASS::CloadSaveReadCallback cb) {
          if (cloud_.down) {
            cloud_.lastError = "Couldn't connect to server";
            return cb(false, {});
          }
          auto it = cloud_.files.find(name);
          if (it == cloud_.files.end()) {
            // The source searches the error text for "404"; the outage text above has none, and
            // that alone separates the two cases.
            cloud_.lastError = "HTTP/1.1 404 Not Found";
            return cb(false, B("{\"error\":\"not found\"}"));
          }
          cloud_.lastError.reset();
          cb(true, it->second);
        });
    ON_CALL(*core_, CloudSave(_, _, _))
        .WillByDefault([this](const Bytes& data, const std::string& name, Social::ASS::ResultCallback cb) {
          if (cloud_.down) {
            cloud_.lastError = "Couldn't connect to server";
            return cb(false);
          }
          ++cloud_.uploads;
          cloud_.files[name] = data;
          cloud_.lastError.reset();
          cb(true);
        });
    // DatePath() appends "date" to this path, which gives the "/save.jsondate" used throughout the
    // tests.
    cloudSource_ = std::make_shared<ASSCloudDatabaseSource>("/save.json", 5);
    cloudSource_->client = [this] { return std::static_pointer_cast<Social::IASSCORE>(core_); };
    cloudSource_->lastCloudError = [this] { return cloud_.lastError; };
    // Data versions up to 3 count as readable here, so the version 9 copy used further down is a
    // newer one.
    ASSCloudDatabaseSource::knownVersion = [] { return 3; };
    // The local file source sits beside the cloud one, so a single Database::Save() exercises both
    // and tests can compare the two copies.
    Database::sources() = {std::make_shared<FileDatabaseSource>("/database.json"), cloudSource_};
  }
  void TearDown() override {
    Database::instance.reset();
    // The source list is static and shares ownership of the cloud source, whose callbacks capture
    // this fixture. Replacing the list keeps later tests from calling into a destroyed fixture.
    Database::sources() = {std::make_shared<FileDatabaseSource>("/database.json")};
    ASSCloudDatabaseSource::knownVersion = nullptr;
    std::error_code ec;
    // The error_code overload reports a failed cleanup through ec instead of throwing out of
    // TearDown.
    std::filesystem::remove_all(folder_, ec);
  }
  void ASSProfileFor(const std::string& user) {
    ON_CALL(*core_, GetProfile()).WillByDefault([user] { return Social::ASSProfile(user); });
  }

  // A saved text as another device would have uploaded it.
  static std::string SavedText(float volume, int version = 0) {
    // Uses a separate Database object, so building the other device's copy leaves the live
    // Database::instance alone.
    Database db;
    db.Volume = volume;
    db.version = version;
    return DatabaseSerializer::Serialize(db);
  }
  void PutCloud(const std::string& text, int time) {
    // Written straight into the map, bypassing CloudSave: uploads stays unchanged, and the source
    // learns of the new copy only by reading it.
    cloud_.files["/save.json"] = B(text);
    cloud_.files["/save.jsondate"] = B(std::to_string(time));
  }

  // The loader on a scene object, with counters on its three outcomes.
  ASSCloudDatabaseLoader* MakeLoader() {
    auto* o = engine::GameObject::Create("Loader", nullptr);
    auto* l = o->AddComponent<ASSCloudDatabaseLoader>();
    // Ties the loader to this fixture's source without relying on the static instance pointer.
    l->sourceOverride = cloudSource_.get();
    dialog_ = engine::GameObject::Create("Dialog", nullptr);
    // Starts hidden, so an active dialog later proves that the loader opened it.
    dialog_->SetActive(false);
    l->conflictDialog = engine::Handle<engine::GameObject>(dialog_);
    // The counters belong to the fixture and add up over every loader made in a test, so tests
    // that loop reset the ones they check.
    l->onServerLoad.AddListener([this] { ++serverLoads_; });
    l->onServerlessLoad.AddListener([this] { ++serverless_; });
    l->onFail.AddListener([this] { ++fails_; });
    return l;
  }

  std::filesystem::path folder_;
  engine::Scene scene_;
  Cloud cloud_;
  std::shared_ptr<NiceMock<Social::testing::FakeCore>> core_;
  std::shared_ptr<ASSCloudDatabaseSource> cloudSource_;
  engine::GameObject* dialog_ = nullptr;
  int serverLoads_ = 0, serverless_ = 0, fails_ = 0;
};

TEST_F(CloudTest, ConstructedNotLoadableAndRegistered) {
  EXPECT_EQ(cloudSource_->name, "ASSCloudDatabaseSource");
  EXPECT_TRUE(cloudSource_->Enabled);
  EXPECT_TRUE(cloudSource_->Saveble);
  EXPECT_FALSE(cloudSource_->Loadable);
  EXPECT_EQ(cloudSource_->Status, STATE::IDLE);
  EXPECT_EQ(ASSCloudDatabaseSource::instance, cloudSource_.get());
  EXPECT_EQ(cloudSource_->time(), 0);
}

// With an empty cloud the timestamp read answers 404, which Save takes as nothing to protect. Both
// files then go up, and only after the second one arrives does the synced time become the uploaded
// stamp.
TEST_F(CloudTest, FirstSaveUploadsTextAndTimestampAndMarksTheSync) {
  Database::Instance()->Volume = 0.5f;
  Database::Save();
  ASSERT_EQ(cloudSource_->Status, STATE::SAVED);
  EXPECT_TRUE(cloudSource_->Loadable);
  auto saved = Database::FromSavedForm(S(cloud_.files.at("/save.json")));
  EXPECT_FLOAT_EQ(saved->Volume, 0.5f);
  const int stamp = std::stoi(S(cloud_.files.at("/save.jsondate")));
  EXPECT_GT(stamp, 0);
  EXPECT_EQ(cloudSource_->SyncedTime(), stamp);
  // The local save happened as well.
  EXPECT_TRUE(engine::Files::Exists(folder_ / "database.json"));
}

// A null client makes the cloud source give up before any request, while the file source still
// writes its copy.
TEST_F(CloudTest, SaveWithoutClientFailsAtOnce) {
  cloudSource_->client = [] { return std::shared_ptr<Social::IASSCORE>(); };
  Database::Save();
  EXPECT_EQ(cloudSource_->Status, STATE::FAILED2SAVE);
  EXPECT_TRUE(engine::Files::Exists(folder_ / "database.json"));
}

// The outage text is not a 404, so Save must not mistake an unreachable cloud for an empty one and
// upload. Once the server is back, the next ordinary save gets through with no extra call.
TEST_F(CloudTest, ServerDownKeepsTheLocalSaveAndTriesAgainLater) {
  cloud_.down = true;
  Database::Instance()->Volume = 0.25f;
  Database::Save();
  EXPECT_EQ(cloudSource_->Status, STATE::FAILED2SAVE);
  EXPECT_TRUE(cloud_.files.empty());
  auto local = Database::FromSavedForm(*engine::Files::ReadAllText(folder_ / "database.json"));
  EXPECT_FLOAT_EQ(local->Volume, 0.25f);
  cloud_.down = false;
  Database::Save();
  EXPECT_EQ(cloudSource_->Status, STATE::SAVED);
  EXPECT_FLOAT_EQ(Database::FromSavedForm(S(cloud_.files.at("/save.json")))->Volume, 0.25f);
}

// The mock stores the callback instead of answering, which leaves Save waiting for the cloud
// timestamp with Status at SAVING.
TEST_F(CloudTest, AClientThatGoesAwayMidSaveLeavesNoSaveWaitingForever) {
  Social::ASS::CloadSaveReadCallback held;
  ON_CALL(*core_, CloudSaveRead(_, _)).WillByDefault([&](const std::string&, Social::ASS::CloadSaveReadCallback cb) {
    held = cb;  // the connection drops: no answer comes
  });
  Database::Save();
  ASSERT_EQ(cloudSource_->Status, STATE::SAVING);
  cloudSource_->ClientGone();
  EXPECT_EQ(cloudSource_->Status, STATE::FAILED2SAVE);
  // ClientGone replaced the token this callback watches, so it returns at its first check and
  // never reaches Upload; hence the zero uploads below.
  held(true, B("1"));  // a late answer changes nothing
  EXPECT_EQ(cloudSource_->Status, STATE::FAILED2SAVE);
  EXPECT_EQ(cloud_.uploads, 0);
}

TEST_F(CloudTest, SaveDoesNotReplaceACloudCopyFromAnotherDevice) {
  // The stamp 1000 meets a synced time of 0, and a device that never synced may not replace a copy
  // it has not seen.
  PutCloud(SavedText(0.75f), 1000);  // another device saved; this one never synced
  Database::Save();
  EXPECT_EQ(cloudSource_->Status, STATE::FAILED2SAVE);
  EXPECT_TRUE(cloudSource_->heldBack);
  EXPECT_EQ(cloud_.uploads, 0);
  EXPECT_FLOAT_EQ(Database::FromSavedForm(S(cloud_.files.at("/save.json")))->Volume, 0.75f);
}

TEST_F(CloudTest, DownloadFlagsForEachCase) {
  struct Case {
    const char* what;
    bool text, date;
    bool down;
    bool successData, notFoundData, successDate, notFoundDate;
    int time;
  } cases[] = {
      {"nothing saved yet", false, false, false, false, true, false, true, 0},
      {"text without timestamp", true, false, false, true, false, false, true, 0},
      {"both", true, true, false, true, false, true, false, 1234},
      {"server down", true, true, true, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cloud_.files.clear();
    // A failed download keeps the older timestamp bytes, so without this the "server down" row
    // would still see 1234 from the row before.
    cloudSource_->last_data_time.clear();
    cloud_.down = c.down;
    if (c.text) cloud_.files["/save.json"] = B(SavedText(0.5f));
    if (c.date) cloud_.files["/save.jsondate"] = B("1234");
    int called = 0;
    cloudSource_->LoadFromServer([&] { ++called; });
    // Two requests go out, but the callback must run once, on the second answer.
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(cloudSource_->instanceExist);
    EXPECT_EQ(cloudSource_->successOfdataFile, c.successData);
    EXPECT_EQ(cloudSource_->notFoundOfdataFile, c.notFoundData);
    EXPECT_EQ(cloudSource_->successOfdateFile, c.successDate);
    EXPECT_EQ(cloudSource_->notFoundOfdateFile, c.notFoundDate);
    EXPECT_EQ(cloudSource_->time(), c.time);
  }
}

// The bytes are put into last_data by hand and no download is made, which shows that Load() itself
// needs no request.
TEST_F(CloudTest, LoadUsesOnlyDownloadedBytes) {
  EXPECT_EQ(cloudSource_->Load(), nullptr);
  EXPECT_EQ(cloudSource_->Status, STATE::FAILED2LOAD);
  EXPECT_FALSE(cloudSource_->Loadable);
  cloudSource_->last_data = B(SavedText(0.125f));
  auto db = cloudSource_->Load();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(cloudSource_->Status, STATE::LOADED);
  EXPECT_FLOAT_EQ(db->Volume, 0.125f);
  // A text cut off in the middle must end as FAILED2LOAD with a null result, not as an exception
  // reaching the caller.
  cloudSource_->last_data = B("{\"Volume\":0.5,");  // truncated
  EXPECT_EQ(cloudSource_->Load(), nullptr);
  EXPECT_EQ(cloudSource_->Status, STATE::FAILED2LOAD);
}

TEST_F(CloudTest, NonNumericCloudTimestampCountsAsNone) {
  // The digits before the letters must not be taken as 12: a half-read stamp could be compared
  // with the synced time as if it were real.
  cloudSource_->last_data_time = B("12ab");
  EXPECT_EQ(cloudSource_->time(), 0);
  cloudSource_->last_data_time = B(" 77\n");
  EXPECT_EQ(cloudSource_->time(), 77);
}

// The downloads answer 404, which is an ordinary first run and not a failure: onServerlessLoad
// runs and onFail does not.
TEST_F(CloudTest, LoaderWithoutCloudSaveKeepsLocal) {
  Database::Instance()->Volume = 0.3f;
  auto* loader = MakeLoader();
  loader->Load();
  EXPECT_EQ(serverless_, 1);
  EXPECT_EQ(serverLoads_ + fails_, 0);
  EXPECT_FLOAT_EQ(Database::Instance()->Volume, 0.3f);
}

TEST_F(CloudTest, LoaderRestoresCloudOnAnEmptyDevice) {
  PutCloud(SavedText(0.625f), 5000);
  int beforeSaves = 0;
  // Listens for the before-save event, where the screen could write its present state into the
  // database. Adopting the cloud copy has to write the local files without raising it.
  const auto id = Database::beforeSave.Add([&] { ++beforeSaves; });
  auto* loader = MakeLoader();
  loader->Load();
  Database::beforeSave.Remove(id);
  EXPECT_EQ(serverLoads_, 1);
  EXPECT_EQ(beforeSaves, 0) << "what the screen showed cannot creep into the adopted state";
  EXPECT_FLOAT_EQ(Database::Instance()->Volume, 0.625f);
  // Saved here at once under the cloud's timestamp: both copies are the synced one, and the
  // cloud is not written again.
  auto local = Database::FromSavedForm(*engine::Files::ReadAllText(folder_ / "database.json"));
  EXPECT_FLOAT_EQ(local->Volume, 0.625f);
  // The local stamp is the cloud's 5000 and not the current time; otherwise the local copy would
  // look changed at the next Load().
  EXPECT_EQ(std::stoi(*engine::Files::ReadAllText(folder_ / "database.jsondate")), 5000);
  EXPECT_EQ(cloudSource_->SyncedTime(), 5000);
  EXPECT_EQ(cloud_.uploads, 0);
  EXPECT_FALSE(loader->conflictPending());
  // A second pass finds both copies in sync and replaces nothing.
  Database::Instance()->Volume = 0.7f;  // unsaved live change
  loader->Load();
  // Cloud, local and synced times are all 5000 here, so the loader must leave even the unsaved 0.7
  // alone. The count is still 1 from the first pass.
  EXPECT_EQ(serverLoads_, 1);
  EXPECT_EQ(serverless_, 1);
  EXPECT_FLOAT_EQ(Database::Instance()->Volume, 0.7f);
  // Later saves upload again.
  Database::Save();
  // The cloud stamp 5000 equals the synced 5000, so this save passes the check that would hold
  // back an unknown copy.
  EXPECT_EQ(cloudSource_->Status, STATE::SAVED);
  EXPECT_FLOAT_EQ(Database::FromSavedForm(S(cloud_.files.at("/save.json")))->Volume, 0.7f);
}

TEST_F(CloudTest, LoaderKeepsANewerLocalCopy) {
  PutCloud(SavedText(0.625f), 5000);
  cloudSource_->SetSyncedTime(5000);  // the cloud copy is the one this device synced last
  cloud_.down = true;
  Database::Instance()->Volume = 0.95f;
  // The outage makes the cloud upload fail while the file source writes a new stamp. That leaves
  // the cloud at the synced 5000 and only the local copy changed.
  Database::Save();  // saved here since, offline
  cloud_.down = false;
  auto* loader = MakeLoader();
  loader->Load();
  EXPECT_EQ(serverless_, 1);
  EXPECT_EQ(serverLoads_, 0);
  EXPECT_FLOAT_EQ(Database::Instance()->Volume, 0.95f);
  EXPECT_FALSE(loader->conflictPending());
}

TEST_F(CloudTest, BothChangedAsksAndEitherChoiceKeepsTheOtherAsBackup) {
  for (bool chooseCloud : {true, false}) {
    SCOPED_TRACE(chooseCloud ? "cloud chosen" : "local chosen");
    Database::instance.reset();
    cloud_.files.clear();
    engine::Preferences::Use(std::make_unique<engine::TestPreferences>());
    // Sets up three different times: last sync 100, cloud 6000, and a local stamp from the offline
    // save below. Neither copy matches the sync, which is what makes it a conflict.
    cloudSource_->SetSyncedTime(100);
    PutCloud(SavedText(0.625f), 6000);  // changed on another device since the sync at 100
    cloud_.down = true;
    Database::Instance()->Volume = 0.2f;
    Database::Save();  // changed here too, offline
    cloud_.down = false;
    // The second round would otherwise count on from the first, and the last check of the loop
    // expects exactly 1.
    serverLoads_ = serverless_ = fails_ = 0;
    auto* loader = MakeLoader();
    loader->Load();
    ASSERT_TRUE(loader->conflictPending());
    EXPECT_TRUE(dialog_->activeSelf());
    EXPECT_FLOAT_EQ(Database::Instance()->Volume, 0.2f);  // nothing replaced while asking
    // A periodic save meanwhile must not overwrite the cloud copy.
    Database::Save();
    // The save just before this found 6000 in the cloud against a sync of 100 and was held back,
    // so the other device's 0.625 is still there.
    EXPECT_FLOAT_EQ(Database::FromSavedForm(S(cloud_.files.at("/save.json")))->Volume, 0.625f);

    if (chooseCloud)
      loader->UseCloud();
    else
      loader->UseLocal();
    EXPECT_FALSE(loader->conflictPending());
    EXPECT_FALSE(dialog_->activeSelf());
    ASSERT_FALSE(loader->lastBackup.empty());
    auto backup = Database::FromSavedForm(*engine::Files::ReadAllText(loader->lastBackup));
    ASSERT_NE(backup, nullptr);
    // Choosing the cloud keeps 0.625 live and puts 0.2 in the backup; choosing the local copy
    // swaps the two.
    const float kept = chooseCloud ? 0.625f : 0.2f;
    const float other = chooseCloud ? 0.2f : 0.625f;
    EXPECT_FLOAT_EQ(Database::Instance()->Volume, kept);
    EXPECT_FLOAT_EQ(backup->Volume, other);
    // The chosen copy is now in the cloud too.
    EXPECT_FLOAT_EQ(Database::FromSavedForm(S(cloud_.files.at("/save.json")))->Volume, kept);
    // Taking the cloud copy reports through onServerLoad, because the live database was replaced;
    // staying with the local one reports through onServerlessLoad.
    EXPECT_EQ(chooseCloud ? serverLoads_ : serverless_, 1);
  }
}

// The buttons may be reached from a script with no dialog open. With no conflict pending both
// calls must do nothing, not even write a backup file.
TEST_F(CloudTest, ChoiceWithoutConflictChangesNothing) {
  auto* loader = MakeLoader();
  Database::Instance()->Volume = 0.4f;
  loader->UseCloud();
  loader->UseLocal();
  EXPECT_FLOAT_EQ(Database::Instance()->Volume, 0.4f);
  EXPECT_TRUE(loader->lastBackup.empty());
}

TEST_F(CloudTest, DamagedCloudCopyIsKeptAsideAndLocalStays) {
  // Three kinds of damage: JSON cut off in the middle, text that is not JSON, and valid JSON that
  // is an array where an object is expected.
  for (const std::string& bad :
       {std::string("{\"Volume\":0.5,\"Lang"), std::string("not json at all"), std::string("[1,2,3]")}) {
    SCOPED_TRACE(bad);
    cloud_.files["/save.json"] = B(bad);
    cloud_.files["/save.jsondate"] = B("7000");
    Database::Instance()->Volume = 0.33f;
    fails_ = 0;
    auto* loader = MakeLoader();
    loader->Load();
    EXPECT_EQ(fails_, 1);
    EXPECT_FLOAT_EQ(Database::Instance()->Volume, 0.33f);
    ASSERT_FALSE(loader->lastBackup.empty());
    // Compared as raw text, since the damaged copy has to be kept exactly as it was downloaded.
    EXPECT_EQ(*engine::Files::ReadAllText(loader->lastBackup), bad);
    // Kept aside: the next save may replace it with the good local copy.
    Database::Save();
    EXPECT_FLOAT_EQ(Database::FromSavedForm(S(cloud_.files.at("/save.json")))->Volume, 0.33f);
  }
}

TEST_F(CloudTest, CloudCopyFromANewerVersionIsNeitherLoadedNorOverwritten) {
  // Version 9 lies above the 3 that the fixture sets as known, and the stamp 8000 has never been
  // synced here.
  PutCloud(SavedText(0.625f, /*version=*/9), 8000);
  Database::Instance()->Volume = 0.44f;
  auto* loader = MakeLoader();
  loader->Load();
  EXPECT_EQ(fails_, 1);
  EXPECT_FLOAT_EQ(Database::Instance()->Volume, 0.44f);
  Database::Save();
  // The synced time must still differ from 8000 after the failed load; that difference is what
  // holds this save back and leaves version 9 in the cloud.
  EXPECT_EQ(Database::FromSavedForm(S(cloud_.files.at("/save.json")))->version, 9);
}

TEST_F(CloudTest, SummaryReadsCoinsItemsAndOutfit) {
  // The text mixes the shapes a save can hold: a type as a plain string or as an object with a
  // name, a count of 120.0, and an outfit that is itself JSON inside a string.
  const std::string text =
      R"({"MKT_inventories":[{"name":"Market","_inventory":{"countables":[{"type":"Coin","count":999}]}},)"
      R"({"name":"Inventory","_inventory":{"countables":[{"type":{"name":"Coin"},"count":120.0},{"type":"Gem","count":3},)"
      R"({"type":"Lipstick","count":2}],"uniques":[{"type":{"name":"Dress1"}},{"type":{"name":"Shoes2"}}]}}],)"
      R"("stringValues":{"SavedOutfit":"{\"dic\":{\"Body\":\"b1\",\"Hair\":\"h2\",\"Hair_color\":\"#FF0000\",\"Dress\":\"d1\",\"Top\":\"none\",\"Shoes\":\"\"}}"}})";
  SaveSummary s = SummarizeSave(text);
  EXPECT_TRUE(s.readable);
  // Only the list named "Inventory" counts, so the 999 coins in "Market" are left out.
  EXPECT_DOUBLE_EQ(s.coins, 120);
  // Two unique pieces plus the Lipstick stack, which counts once despite its count of 2; Coin and
  // Gem are currencies and add nothing.
  EXPECT_EQ(s.items, 3);
  // Body and Hair_color are left out although they have values, and so are parts that are "none"
  // or empty, such as Top and Shoes.
  EXPECT_EQ(s.outfit, "Hair: h2, Dress: d1");
  EXPECT_FALSE(SummarizeSave("{trunc").readable);
  EXPECT_EQ(SaveDateText(0), "-");
  // One day, nine hours and five minutes after the start of 1970. The stamp already holds local
  // wall-clock time, so no time zone is applied, and the hour has no leading zero.
  EXPECT_EQ(SaveDateText(86400 + 3600 * 9 + 60 * 5), "02/01/1970 9:05");
}

}  // namespace
}  // namespace Loom::DB
