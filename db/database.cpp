#include "db/database.h"

#include <ctime>

#include "db/database_serializer.h"
#include "db/file_database_source.h"
#include "db/value_map_bridge.h"
#include "engine/log/log.h"

namespace Loom::DB {

using engine::Log;

std::shared_ptr<Database> Database::instance;
DatabaseEventList Database::onLoad;
DatabaseEventList Database::beforeSave;
DatabaseEventList Database::onSave;
DatabaseEventList Database::beforeReset;
DatabaseEventList Database::onReset;

Database::Database() = default;
Database::~Database() = default;

void Database::Reflect(engine::TypeBuilder<Database>& t) {
  // Market members are added by the market module (see database.h).
  t.Field("achievementsRewarded", &Database::achievementsRewarded)
      .Field("DRS_previousDay", &Database::DRS_previousDay)
      .Field("DRS_days", &Database::DRS_days)
      .Field("kestrelProfile", &Database::kestrelProfile)
      .Field("Language", &Database::Language)
      .Field("inventoryPositions", &Database::inventoryPositions)
      .Field("productPositions", &Database::productPositions)
      .Field("market_manager_initialized", &Database::market_manager_initialized)
      .Field("Volume", &Database::Volume)
      .Field("QualityLevel", &Database::QualityLevel)
      .Field("version", &Database::version)
      .Field("spendTimeSeconds", &Database::spendTimeSeconds)
      .Field("VolumeGroups", &Database::VolumeGroups)
      .Property("floatValues", &Database::floatValues, &Database::setFloatValues, true)
      .Property("boolValues", &Database::boolValues, &Database::setBoolValues, true)
      .Property("colorValues", &Database::colorValues, &Database::setColorValues, true)
      .Property("stringValues", &Database::stringValues, &Database::setStringValues, true)
      .Property("vector3Values", &Database::vector3Values, &Database::setVector3Values, true);
}

// --- value maps -------------------------------------------------------------------------

namespace {

template <class V>
std::map<std::string, V> ReadValues(const ValueKindHooks<V>& hooks) {
  return hooks.read ? hooks.read() : std::map<std::string, V>{};
}

template <class V>
void WriteValues(const ValueKindHooks<V>& hooks, const std::map<std::string, V>& values, const char* unknown) {
  if (hooks.loadAll) hooks.loadAll();
  for (const auto& [key, value] : values)
    if (!hooks.write || !hooks.write(key, value)) Log::Error(unknown + key);
}

// Set while FromSavedForm reads: the value-map setters then hold their maps back.
thread_local bool holdingValues = false;

// The hooks are looked up when the values are applied, not when they are read.
template <class V>
void WriteOrHold(std::vector<std::function<void()>>& held, ValueKindHooks<V> ValueMapBridge::*kind,
                 const std::map<std::string, V>& values, const char* unknown) {
  if (!holdingValues) return WriteValues(ValueMapBridge::Get().*kind, values, unknown);
  held.push_back([kind, values, unknown] { WriteValues(ValueMapBridge::Get().*kind, values, unknown); });
}

}  // namespace

std::map<std::string, float> Database::floatValues() const { return ReadValues(ValueMapBridge::Get().floats); }
void Database::setFloatValues(const std::map<std::string, float>& v) {
  WriteOrHold(heldValues_, &ValueMapBridge::floats, v, "Database not set float value ");
}
std::map<std::string, bool> Database::boolValues() const { return ReadValues(ValueMapBridge::Get().bools); }
void Database::setBoolValues(const std::map<std::string, bool>& v) {
  WriteOrHold(heldValues_, &ValueMapBridge::bools, v, "Database not set bool value ");
}
std::map<std::string, engine::Color> Database::colorValues() const { return ReadValues(ValueMapBridge::Get().colors); }
void Database::setColorValues(const std::map<std::string, engine::Color>& v) {
  WriteOrHold(heldValues_, &ValueMapBridge::colors, v, "Database not set color value ");
}
std::map<std::string, std::string> Database::stringValues() const { return ReadValues(ValueMapBridge::Get().strings); }
void Database::setStringValues(const std::map<std::string, std::string>& v) {
  WriteOrHold(heldValues_, &ValueMapBridge::strings, v, "Database not set string value ");
}
std::map<std::string, engine::Vector3> Database::vector3Values() const {
  return ReadValues(ValueMapBridge::Get().vector3s);
}
void Database::setVector3Values(const std::map<std::string, engine::Vector3>& v) {
  WriteOrHold(heldValues_, &ValueMapBridge::vector3s, v, "Database not set V_Vector3Value value ");
}

std::shared_ptr<Database> Database::FromSavedForm(std::string_view text) {
  struct Hold {
    bool previous = holdingValues;
    Hold() { holdingValues = true; }
    ~Hold() { holdingValues = previous; }
  } hold;
  return DatabaseSerializer::Deserialize<Database>(text);
}

void Database::ApplyStoredValues() {
  auto held = std::move(heldValues_);
  heldValues_.clear();
  for (auto& apply : held) apply();
}

// --- static operations ------------------------------------------------------------------

std::vector<std::shared_ptr<DatabaseSources>>& Database::sources() {
  // Built lazily: the file source's path depends on the data folder chosen at start-up.
  static auto* list =
      new std::vector<std::shared_ptr<DatabaseSources>>{std::make_shared<FileDatabaseSource>("/database.json")};
  return *list;
}

std::int32_t Database::Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<std::int32_t>(static_cast<std::int64_t>(now) + local.tm_gmtoff);
}

std::shared_ptr<Database> Database::CreateNew() {
  auto db = std::make_shared<Database>();
  db->OnEnable();
  return db;
}

namespace {

// The newest eligible source (the earlier one on a tie), and its time; null when none has one.
DatabaseSources* Newest(int& best) {
  DatabaseSources* pick = nullptr;
  best = 0;
  for (const auto& s : Database::sources()) {
    if (!s || !s->Enabled || !s->Loadable || s->Status == DatabaseSources::STATE::FAILED2LOAD) continue;
    const int t = s->time();
    if (t > 0 && t > best) {  // strictly newer: on a tie the earlier source stays
      pick = s.get();
      best = t;
    }
  }
  return pick;
}

}  // namespace

std::shared_ptr<Database> Database::Load() {
  // Each failed source marks itself FAILED2LOAD, so every pass picks a different one, and a
  // source whose result is set aside for a newer one is not set aside twice (its time has
  // dropped below the other's); the bound only protects against a source that misbehaves.
  const std::size_t maxPasses = 2 * sources().size() + 1;
  for (std::size_t pass = 0; pass < maxPasses; ++pass) {
    Log::Info("Database Loading");
    int best = 0;
    DatabaseSources* pick = Newest(best);
    if (!pick || pick->Status == DatabaseSources::STATE::LOADING) break;
    Log::Info("Database Trying to Load with " + pick->name);
    auto db = pick->Load();
    if (pick->Status != DatabaseSources::STATE::LOADED || !db) continue;
    // A source that had to fall back to an older copy (its main file was damaged) now reports
    // that copy's time; if another source is newer than that, it goes first.
    if (const int now = pick->time(); now < best) {
      int other = 0;
      if (DatabaseSources* newer = Newest(other); newer && newer != pick) {
        Log::Warning("Database " + pick->name + " holds only an older copy; " + newer->name + " is newer");
        continue;
      }
    }
    db->ApplyStoredValues();
    return db;
  }
  Log::Info("Database Creating");
  return CreateNew();
}

Database* Database::Instance() {
  if (!instance) {
    instance = Load();
    instance->setName("Database");
    onLoad.Raise();
  }
  return instance.get();
}

void Database::Save() {
  Log::Info("Database Saving");
  const std::int32_t timestamp = Timestamp();
  Database* db = Instance();
  beforeSave.Raise();
  bool any = false;
  for (const auto& s : sources()) {
    if (!s) continue;
    if (s->Enabled && s->Saveble && s->Status != DatabaseSources::STATE::SAVING) {
      Log::Info("Database Trying to Save with " + s->name);
      s->Save(*db, timestamp);
      any = true;
    } else {
      Log::Info("Cannot Save with " + s->name + "Enabled :" + (s->Enabled ? "True" : "False") +
                " Saveble:" + (s->Saveble ? "True" : "False") + " Status:" + StateName(s->Status));
    }
  }
  if (!any) Log::Error("Database cannot save");
  onSave.Raise();
}

void Database::Reset() {
  beforeReset.Raise();
  instance = CreateNew();
  instance->setName("Database");
  onReset.Raise();
  Save();
}

void Database::Reload() {
  instance = Load();
  instance->setName("Database");
  onLoad.Raise();
}

bool Database::LoadFrom(const std::string& source_name) {
  onLoad.Raise();
  Log::Info("Database Loading");
  DatabaseSources* pick = nullptr;
  for (const auto& s : sources())
    if (s && s->name == source_name && s->Enabled && s->Loadable) pick = s.get();
  if (!pick || pick->Status == DatabaseSources::STATE::LOADING) return false;
  Log::Info("Database Trying to Load with " + pick->name);
  auto db = pick->Load();
  if (pick->Status != DatabaseSources::STATE::LOADED || !db) return false;
  db->ApplyStoredValues();
  instance = std::move(db);
  instance->setName("Database");
  return true;
}

}  // namespace Loom::DB
