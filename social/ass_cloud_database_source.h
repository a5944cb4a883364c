// ASSCloudDatabaseSource: the storage source that keeps the saved database in the player's cloud
// save on the social service (the cloud file `path`, "/save.json", and its timestamp file, the
// same name + "date"). It talks to the service only through the social client's cloud-file
// operations (IASSCORE::CloudSave / CloudSaveRead), on the main thread.
//
// Loading is two steps: LoadFromServer downloads the text and its timestamp into the source,
// then Load rebuilds the database from those bytes without touching the network. Until a
// download succeeded the source is not loadable, so the start-up load never waits for it.
//
// Keeping both copies. A copy is never overwritten silently by an older one: this device
// remembers, per player, the timestamp both copies shared at their last sync (preference
// "ASSCloudDatabaseSource_synced/<username>"). Before every upload the cloud timestamp is read
// again; when it is not that shared one, another device saved since, and the upload is held
// back (Status FAILED2SAVE, a warning) until the cloud copy has been looked at
// (ASSCloudDatabaseLoader: adopted, kept aside, or chosen against by the player). A cloud copy
// written by a newer game version is never overwritten from here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/database_sources.h"
#include "social/ass_event.h"

namespace Loom::Social {
class IASSCORE;
}

namespace Loom::DB {

using ASSCloudServerLoadCallback = std::function<void()>;

class ASSCloudDatabaseSource : public DatabaseSources {
 public:
  ASSCloudDatabaseSource(const std::string& _path, float _updateDelay);
  ~ASSCloudDatabaseSource() override;

  std::string path;
  float updateDelay = 5;                     // stored, not used
  bool secure = false;                       // not used
  std::vector<std::uint8_t> last_data;       // the last downloaded saved text (UTF-8)
  std::vector<std::uint8_t> last_data_time;  // the last downloaded timestamp text
  bool successOfdataFile = false;
  bool notFoundOfdataFile = false;
  bool successOfdateFile = false;
  bool notFoundOfdateFile = false;
  bool instanceExist = false;

  // The last constructed cloud source (null once it is destroyed).
  static ASSCloudDatabaseSource* instance;

  // The social client to use; by default ASS::core. Tests put a mock here.
  std::function<std::shared_ptr<Social::IASSCORE>()> client;
  // The error text of the cloud request that completed last (ASS_CUSTOM::lastCloudRequest);
  // nullopt when it had none or did not reach the network. Set by the social client.
  std::function<std::optional<std::string>()> lastCloudError;

  std::shared_ptr<Database> Load() override;
  void Save(const Database& db, int timestamp) override;
  // The downloaded cloud timestamp; 0 when none was downloaded or it is not a whole number.
  int time() override;
  // Downloads the text and its timestamp (both at once); `callback` once both answered.
  void LoadFromServer(ASSCloudServerLoadCallback callback);

  // --- Keeping both copies ---
  // The timestamp both copies shared at the last sync of the signed-in player (0: never).
  int SyncedTime() const;
  void SetSyncedTime(int timestamp);
  // The cloud copy now downloaded is known to the player (adopted or set aside): uploads may
  // replace it from now on.
  void AcceptCloudCopy() { SetSyncedTime(time()); }
  // The upload was held back because the cloud copy changed elsewhere since the last sync.
  bool heldBack = false;
  // The newest data version this game can read; a cloud copy above it is never overwritten.
  static std::function<std::int32_t()> knownVersion;
  // The "version" member of a saved text, 0 when it has none or does not read.
  static std::int32_t VersionOf(const std::string& text);

  std::string DatePath() const { return path + "date"; }

  // The social client is going away: its requests will never answer, so an upload under way
  // ends as FAILED2SAVE now (the next save tries again) and late answers are ignored.
  void ClientGone();

 private:
  std::shared_ptr<Social::IASSCORE> Client() const;
  std::string SyncKey() const;
  void Upload(std::shared_ptr<std::string> text, int timestamp);
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Loom::DB
