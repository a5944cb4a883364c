// Database: the one object holding all durable state of the game, reached only through
// Database::Instance(). It is loaded on first use from the newest storage source (or created
// with defaults), saved to every writable source at once by Save(), and replaced as a whole by
// Reset(), Reload() and LoadFrom(). Nobody keeps a pointer to it across frames: read
// Instance() at the point of use. Main thread only (subscribing to the events excepted).
//
// The market-model members hold records of the market module, which sits above this one.
// They are declared here with forward declarations only, and the market module adds them to
// Database's registered type when it registers its own types:
//
//   engine::TypeBuilder<Loom::DB::Database> t(const_cast<engine::TypeInfo&>(
//       engine::TypeInfoOf<Loom::DB::Database>()));
//   t.Field("MKT_inventories", &Database::MKT_inventories)
//    .Field("MKT_markets", &Database::MKT_markets)
//    .Field("MKT_equipments", &Database::MKT_equipments)
//    .Field("carts", &Database::carts);
//
// Until then those members are simply not part of the saved form. The five value maps are
// computed from the variable assets through ValueMapBridge (installed by the variables
// module).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/database_event.h"
#include "db/database_sources.h"
#include "db/kestrel_profile.h"
#include "engine/assets/data_asset.h"
#include "engine/core/math.h"

namespace Loom::MKT {
class InventoryDefault;
class Market;
class Equipments;
struct BuyRequest;
}  // namespace Loom::MKT

namespace Loom::DB {

class Database : public engine::DataAsset {
  DRESSUP_OBJECT(Database, engine::DataAsset)

 public:
  Database();
  ~Database() override;

  // Saved fields, under exactly these names.
  std::vector<std::string> achievementsRewarded;
  std::int32_t DRS_previousDay = 0;
  std::int32_t DRS_days = 0;
  std::shared_ptr<KestrelProfile> kestrelProfile;
  std::int32_t Language = 0;
  std::vector<std::shared_ptr<Loom::MKT::InventoryDefault>> MKT_inventories;
  std::vector<std::shared_ptr<Loom::MKT::Market>> MKT_markets;
  std::vector<std::shared_ptr<Loom::MKT::Equipments>> MKT_equipments;
  std::map<std::string, std::vector<std::int32_t>> inventoryPositions;
  std::map<std::string, std::vector<std::int32_t>> productPositions;
  std::map<std::string, std::vector<std::shared_ptr<Loom::MKT::BuyRequest>>> carts;
  bool market_manager_initialized = false;
  float Volume = 1;
  std::int32_t QualityLevel = 3;
  std::int32_t version = 0;
  std::int64_t spendTimeSeconds = 0;
  std::map<std::string, float> VolumeGroups;

  // Computed value maps (saved properties). Reading builds a fresh map from the registered
  // variable assets; writing loads every packaged asset of the kind and sets each named
  // asset's value, logging "Database not set <kind> value <key>" for names that are unknown.
  // While FromSavedForm reads a save, writing only holds the map until ApplyStoredValues().
  std::map<std::string, float> floatValues() const;
  void setFloatValues(const std::map<std::string, float>& values);
  std::map<std::string, bool> boolValues() const;
  void setBoolValues(const std::map<std::string, bool>& values);
  std::map<std::string, engine::Color> colorValues() const;
  void setColorValues(const std::map<std::string, engine::Color>& values);
  std::map<std::string, std::string> stringValues() const;
  void setStringValues(const std::map<std::string, std::string>& values);
  std::map<std::string, engine::Vector3> vector3Values() const;
  void setVector3Values(const std::map<std::string, engine::Vector3>& values);

  // The live instance; loads (or creates) it on first use, names it "Database" and raises
  // onLoad. Never null.
  static Database* Instance();
  // Raises beforeSave (so live state that is kept elsewhere, the avatar's outfit, is written
  // into the record first), saves the live instance to every enabled, writable source that is
  // not busy, then raises onSave (also when nothing could be saved: "Database cannot save" is
  // logged).
  static void Save();
  // beforeReset, a fresh default instance, onReset, then Save().
  static void Reset();
  // A fresh load from the newest source; raises onLoad.
  static void Reload();
  // Loads from the last enabled, loadable source named `source_name`, whatever its
  // timestamp. Raises onLoad first. On success the result becomes the live instance.
  static bool LoadFrom(const std::string& source_name);

  // The storage sources, in priority order for ties. Made on first use (after the data
  // folder is chosen) with the file source on "/database.json". Other modules append theirs
  // (the cloud save) at start-up; tests may replace the list.
  static std::vector<std::shared_ptr<DatabaseSources>>& sources();
  // The live instance, null until first use. Tests reset it to start over.
  static std::shared_ptr<Database> instance;

  static DatabaseEventList onLoad;
  static DatabaseEventList beforeSave;
  static DatabaseEventList onSave;
  static DatabaseEventList beforeReset;
  static DatabaseEventList onReset;

  // Local wall-clock time minus 1970-01-01 00:00, in whole seconds (the save timestamp).
  static std::int32_t Timestamp();

  // Rebuilds a database from its saved form (what every source stores) without touching the
  // live variables: the five value maps are held back, so a save that turns out broken half
  // way, or that the chooser then sets aside, changes nothing. Throws like
  // DatabaseSerializer::Deserialize; null for the JSON text null.
  static std::shared_ptr<Database> FromSavedForm(std::string_view text);
  // Applies the value maps held back by FromSavedForm to the variables, in the order of the
  // text, once. Load, Reload and LoadFrom call it when they accept a source's result.
  void ApplyStoredValues();

  static void Reflect(engine::TypeBuilder<Database>& t);

 private:
  std::vector<std::function<void()>> heldValues_;

  static std::shared_ptr<Database> Load();
  static std::shared_ptr<Database> CreateNew();
};

}  // namespace Loom::DB
