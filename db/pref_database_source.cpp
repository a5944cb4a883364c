/*
 * Keeps the database as one text value in the preferences, with its timestamp as a separate
 * integer beside it. Save serializes before it touches the preferences, Load turns the text back
 * into a Database, and both report progress through Status. Loadable drops when no text is stored
 * and returns with the next successful Save.
 */
#include "db/pref_database_source.h"

#include "db/database.h"
#include "db/database_serializer.h"
#include "engine/log/log.h"
#include "engine/platform/preferences.h"

namespace Loom::DB {

namespace {
constexpr const char* kTextKey = "PrefDatabaseSource";
constexpr const char* kTimeKey = "PrefDatabaseSource_time";
}  // namespace

PrefDatabaseSource* PrefDatabaseSource::instance = nullptr;

PrefDatabaseSource::PrefDatabaseSource() {
  name = "PrefDatabaseSource";
  Enabled = Saveble = Loadable = true;
  instance = this;
}

PrefDatabaseSource::~PrefDatabaseSource() {
  // A later source may have taken over the pointer; destroying an older one must not clear it.
  if (instance == this) instance = nullptr;
}

std::shared_ptr<Database> PrefDatabaseSource::Load() {
  Status = STATE::LOADING;
  std::string text = engine::Preferences::GetString(kTextKey, "notfound");
  if (text == "notfound") {
    engine::Log::Info("Database PrefDatabaseSource notfound");
    Status = STATE::FAILED2LOAD;
    Loadable = false;
    return nullptr;
  }
  std::shared_ptr<Database> db;
  try {
    db = Database::FromSavedForm(text);
    // Thrown into the catch just below, so a null database ends like a parse error: FAILED2LOAD
    // and a null result, with Loadable unchanged.
    if (!db) throw std::runtime_error("the saved text is null");
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Database : Data Broken (LOAD FAILED) ") + e.what());
    Status = STATE::FAILED2LOAD;
    return nullptr;
  }
  engine::Log::Info("Database PrefDatabaseSource Loaded");
  Status = STATE::LOADED;
  return db;
}

void PrefDatabaseSource::Save(const Database& db, int timestamp) {
  Status = STATE::SAVING;
  std::string text;
  try {
    text = DatabaseSerializer::Serialize(db);
  } catch (const std::exception& e) {
    // Nothing was written, so the previous save stays intact.
    engine::Log::Error(std::string("Database PrefDatabaseSource Save failed : ") + e.what());
    Status = STATE::FAILED2SAVE;
    return;
  }
  engine::Preferences::SetString(kTextKey, text);
  engine::Preferences::SetInt(kTimeKey, timestamp);
  engine::Log::Info("Database PrefDatabaseSource Saved");
  Status = STATE::SAVED;
  Loadable = true;
}

int PrefDatabaseSource::time() { return engine::Preferences::GetInt(kTimeKey, 0); }

}  // namespace Loom::DB
