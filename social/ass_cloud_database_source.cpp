/*
 * Moves the saved database between this device and the player's cloud files, using the timestamp
 * file to decide whether an upload may go ahead. Save serializes first, reads the cloud timestamp,
 * and goes on to Upload only when that timestamp is absent, unreadable or equal to the synced one
 * kept in preferences. LoadFromServer fills last_data and last_data_time; Load and time() then
 * work from those bytes alone. Replies may arrive after the call returned, so the callbacks hold a
 * weak reference to alive_ and stop once that token is gone.
 */
#include "social/ass_cloud_database_source.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "db/database.h"
#include "db/database_serializer.h"
#include "engine/log/log.h"
#include "engine/platform/preferences.h"
#include "social/ass.h"
#include "social/iasscore.h"

namespace Loom::DB {

using engine::Log;

ASSCloudDatabaseSource* ASSCloudDatabaseSource::instance = nullptr;
std::function<std::int32_t()> ASSCloudDatabaseSource::knownVersion;

namespace {

// Allows whitespace around the number but otherwise demands one whole int: " 77\n" gives 77, while
// "12ab" stops at the "a" and gives nullopt, as do blank text and a number too large for int.
std::optional<int> ParseTime(const std::vector<std::uint8_t>& bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  int v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

ASSCloudDatabaseSource::ASSCloudDatabaseSource(const std::string& _path, float _updateDelay)
    : path(_path), updateDelay(_updateDelay) {
  name = "ASSCloudDatabaseSource";
  Enabled = true;
  Saveble = true;
  Loadable = false;
  Status = STATE::IDLE;
  // Looked up again on each use, so a client that is replaced later is picked up without
  // rebuilding the source.
  client = [] { return Social::ASS::core; };
  instance = this;
}

ASSCloudDatabaseSource::~ASSCloudDatabaseSource() {
  *alive_ = false;
  // A source built later may have taken over the pointer; only the current holder clears it.
  if (instance == this) instance = nullptr;
}

void ASSCloudDatabaseSource::ClientGone() {
  *alive_ = false;
  // Callbacks test whether their weak reference has expired, so swapping the pointer is what cuts
  // off the old requests. The new token serves requests made from here on.
  alive_ = std::make_shared<bool>(true);
  if (Status == STATE::SAVING) Status = STATE::FAILED2SAVE;
}

std::shared_ptr<Social::IASSCORE> ASSCloudDatabaseSource::Client() const { return client ? client() : nullptr; }

int ASSCloudDatabaseSource::time() {
  // Having no bytes is normal before a download, so it gives 0 without the warning below.
  if (last_data_time.empty()) return 0;
  auto t = ParseTime(last_data_time);
  if (!t) {
    Log::Warning("Database ASSCloudDatabaseSource : the cloud timestamp is not a whole number; it counts as none");
    return 0;
  }
  return *t;
}

// The user name in the key keeps a separate sync point for each player on a shared device.
std::string ASSCloudDatabaseSource::SyncKey() const {
  std::string user;
  if (auto c = Client()) user = c->GetProfile().username;
  return "ASSCloudDatabaseSource_synced/" + user;
}

int ASSCloudDatabaseSource::SyncedTime() const { return engine::Preferences::GetInt(SyncKey(), 0); }

void ASSCloudDatabaseSource::SetSyncedTime(int timestamp) {
  engine::Preferences::SetInt(SyncKey(), timestamp);
  engine::Preferences::Save();
  // Also re-arms the warning in Save, which is logged once per held-back period.
  heldBack = false;
}

std::int32_t ASSCloudDatabaseSource::VersionOf(const std::string& text) {
  // The false argument turns a parse error into a discarded value instead of an exception. That
  // value is not an object, so damaged text ends as version 0.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return 0;
  auto v = doc.find("version");
  if (v == doc.end() || !v->is_number_integer()) return 0;
  return v->get<std::int32_t>();
}

void ASSCloudDatabaseSource::Save(const Database& db, int timestamp) {
  Status = STATE::SAVING;
  auto core = Client();
  // Nobody signed in: nothing to save to (the next periodic save tries again).
  if (!core || core->GetProfile().username.empty()) {
    Status = STATE::FAILED2SAVE;
    return;
  }
  // Serialized before the request because the reply may come when db has changed or gone; the
  // callback shares ownership of the text.
  std::shared_ptr<std::string> text;
  try {
    text = std::make_shared<std::string>(DatabaseSerializer::Serialize(db));
  } catch (const std::exception& e) {
    Log::Error(std::string("Database ASSCloudDatabaseSource Save failed : ") + e.what());
    Status = STATE::FAILED2SAVE;
    return;
  }
  // The cloud timestamp first: a copy another device saved since our last sync must be looked
  // at before anything replaces it.
  std::weak_ptr<bool> alive = alive_;
  core->CloudSaveRead(DatePath(), [this, alive, text, timestamp](bool ok, const std::vector<std::uint8_t>& data) {
    if (alive.expired()) return;
    // The hook describes the request that completed last, so it is read here, before another one
    // can finish.
    const auto error = lastCloudError ? lastCloudError() : std::nullopt;
    // A 404 means there is no timestamp to protect, so the upload may go on. After another failure
    // the cloud's state is unknown and the upload stops.
    const bool missing = !ok && error && error->find("404") != std::string::npos;
    if (!ok && !missing) {
      Log::Warning("Database ASSCloudDatabaseSource cannot reach the cloud save (" + error.value_or("not signed in") +
                   "); the local save is kept and the cloud is tried again with the next save");
      Status = STATE::FAILED2SAVE;
      return;
    }
    const int cloud = ok ? ParseTime(data).value_or(0) : 0;
    const int synced = SyncedTime();
    // A cloud time of 1000 against a last sync of 0 or 900 holds the upload back; 1000 against
    // 1000 lets it through. Zero stands for no readable timestamp and passes.
    if (cloud != 0 && cloud != synced) {
      if (!heldBack)
        Log::Warning("Database ASSCloudDatabaseSource : the cloud save changed on another device (" +
                     std::to_string(cloud) + ", last sync " + std::to_string(synced) +
                     "); it is not replaced until it has been loaded or set aside");
      heldBack = true;
      Status = STATE::FAILED2SAVE;
      return;
    }
    Upload(text, timestamp);
  });
}

void ASSCloudDatabaseSource::Upload(std::shared_ptr<std::string> text, int timestamp) {
  auto core = Client();
  if (!core) {
    Status = STATE::FAILED2SAVE;
    return;
  }
  // Both uploads go out at once; the sync point moves only when both arrived.
  struct Pair {
    int done = 0;
    bool text = false, date = false;
  };
  // Shared by both callbacks, since it must outlive this function.
  auto pair = std::make_shared<Pair>();
  std::weak_ptr<bool> alive = alive_;
  auto finish = [this, alive, pair, timestamp] {
    // The first answer brings done to 1 and stops here; the second makes it 2 and goes on,
    // whichever file answered first.
    if (alive.expired() || ++pair->done < 2) return;
    if (pair->text && pair->date) SetSyncedTime(timestamp);
  };
  core->CloudSave(Bytes(*text), path, [this, alive, pair, finish](bool ok) {
    if (alive.expired()) return;
    pair->text = ok;
    if (ok) {
      Log::Info("Database ASSCloudDatabaseSource Saved");
      Status = STATE::SAVED;
      Loadable = true;
    } else {
      Log::Warning(
          "Database ASSCloudDatabaseSource save failed; the local save is kept and the cloud is tried "
          "again with the next save");
      Status = STATE::FAILED2SAVE;
    }
    finish();
  });
  core->CloudSave(Bytes(std::to_string(timestamp)), DatePath(), [alive, pair, finish](bool ok) {
    if (alive.expired()) return;
    pair->date = ok;
    finish();
  });
}

void ASSCloudDatabaseSource::LoadFromServer(ASSCloudServerLoadCallback callback) {
  // Cleared first, so flags from an earlier download cannot pass for this one's result.
  instanceExist = successOfdataFile = notFoundOfdataFile = notFoundOfdateFile = successOfdateFile = false;
  auto core = Client();
  if (!core) {
    // The callback still runs, with instanceExist false, so the caller is not left waiting.
    if (callback) callback();
    return;
  }
  instanceExist = true;
  auto answered = std::make_shared<int>(0);
  std::weak_ptr<bool> alive = alive_;
  auto notFound = [this] {
    const auto error = lastCloudError ? lastCloudError() : std::nullopt;
    return error && error->find("404") != std::string::npos;
  };
  core->CloudSaveRead(path, [this, alive, answered, callback, notFound](bool ok, const std::vector<std::uint8_t>& d) {
    if (alive.expired()) return;
    successOfdataFile = ok;
    notFoundOfdataFile = !ok && notFound();
    if (ok) {
      last_data = d;
      Loadable = true;
    }
    if (++*answered == 2 && callback) callback();
  });
  core->CloudSaveRead(DatePath(),
                      [this, alive, answered, callback, notFound](bool ok, const std::vector<std::uint8_t>& d) {
                        if (alive.expired()) return;
                        successOfdateFile = ok;
                        // After a failure other than 404 the earlier timestamp bytes stay, so
                        // time() alone does not show whether this download worked.
                        notFoundOfdateFile = !ok && notFound();
                        if (ok)
                          last_data_time = d;
                        else if (notFoundOfdateFile)
                          last_data_time.clear();  // the cloud holds no timestamp (any more)
                        if (++*answered == 2 && callback) callback();
                      });
}

std::shared_ptr<Database> ASSCloudDatabaseSource::Load() {
  Status = STATE::LOADING;
  if (!Client() || last_data.empty()) {
    Log::Info("Database ASSCloudDatabaseSource notfound ASS_CUSTOM.Instance");
    Status = STATE::FAILED2LOAD;
    Loadable = false;
    return nullptr;
  }
  try {
    auto db = Database::FromSavedForm(std::string(last_data.begin(), last_data.end()));
    // Thrown so that a null result takes the same path as a parse error.
    if (!db) throw std::runtime_error("the saved text is null");
    Log::Info("Database ASSCloudDatabaseSource Loaded : " + path);
    Status = STATE::LOADED;
    return db;
  } catch (const std::exception& e) {
    Log::Error(std::string("Database : Data Broken (LOAD FAILED) ") + e.what());
    Status = STATE::FAILED2LOAD;
    return nullptr;
  }
}

}  // namespace Loom::DB
