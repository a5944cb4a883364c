// ASSCloudDatabaseLoader: the screen component that fetches the player's cloud save and decides
// which copy the game goes on with.
//
// Load() downloads the cloud text and timestamp into the cloud source, then:
//   - no cloud save yet ("404"): onServerlessLoad; the local save reaches the cloud later;
//   - download failed: onFail (the loading panel stays; the designer's list decides);
//   - neither changed since this device's last sync: nothing happens (onServerlessLoad);
//   - only the cloud copy changed (or there is no local save): the cloud copy becomes the live
//     database and is written to the local sources under its own timestamp, then onServerLoad
//     (which should reload the screen: scene objects still show the replaced state);
//   - only the local copy changed: it stays and reaches the cloud with the next save
//     (onServerlessLoad) - a newer local copy is never replaced by an older cloud one;
//   - both changed: the conflict dialog shows each copy's date and a summary (coins, items
//     owned, outfit) and waits for UseCloud() or UseLocal() (its buttons, or a script). The copy
//     not chosen is written to a backup file in the data folder before anything changes;
//   - the cloud copy is damaged: it is kept in a backup file, the local copy stays (onFail);
//   - the cloud copy comes from a newer game version: the local copy stays, the cloud copy is
//     left untouched, the player is told to update (onFail).
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Loom::DB {

class ASSCloudDatabaseSource;

// What the conflict dialog shows of one copy.
struct SaveSummary {
  bool readable = false;
  double coins = 0;
  int items = 0;       // items owned (unique pieces and non-currency stacks) in "Inventory"
  std::string outfit;  // a few worn parts, "Hair: h2, Dress: d1, ..."
};
// Reads the summary from a saved text (the JSON saved form); `readable` false when it is not one.
SaveSummary SummarizeSave(const std::string& text, const std::string& outfitVariable = "SavedOutfit");
// "dd/MM/yyyy H:mm" of a save timestamp (local wall-clock seconds since 1970); "-" for 0.
std::string SaveDateText(std::int32_t timestamp);

class ASSCloudDatabaseLoader : public engine::Component {
  DRESSUP_COMPONENT(ASSCloudDatabaseLoader, engine::Component)

 public:
  engine::Handle<engine::GameObject> loadingPanel;
  engine::Handle<engine::Text> console;
  engine::EventList onServerLoad;
  engine::EventList onServerlessLoad;
  engine::EventList onFail;

  // The conflict dialog and its two description labels; onConflict runs when it opens.
  engine::Handle<engine::GameObject> conflictDialog;
  engine::Handle<engine::Text> cloudCopyText;
  engine::Handle<engine::Text> localCopyText;
  engine::EventList onConflict;
  // Load() by itself after every sign-in of the social client (the cloud save follows the
  // player who just signed in).
  bool loadOnSignIn = false;
  // The string variable the outfit is kept in (for the summary).
  std::string outfitVariable = "SavedOutfit";

  void Load();
  void Print();
  // The player's choice in the conflict dialog; each keeps the other copy as a backup file.
  void UseCloud();
  void UseLocal();
  bool conflictPending() const { return conflictPending_; }
  // The backup file last written (full path), empty when none.
  std::string lastBackup;

  // Test hook: the source to use instead of ASSCloudDatabaseSource::instance.
  ASSCloudDatabaseSource* sourceOverride = nullptr;

  void Start() override;
  static void Reflect(engine::TypeBuilder<ASSCloudDatabaseLoader>& t);

 private:
  void OnDownloaded();
  bool Adopt();
  bool WriteBackup(const std::string& kind, std::int32_t timestamp, const std::string& text);
  std::int32_t LocalTime() const;
  void Tell(const std::string& title, const std::string& description);
  void SetPanel(bool shown);
  ASSCloudDatabaseSource* Sys() const;

  ASSCloudDatabaseSource* sys_ = nullptr;
  bool signInHooked_ = false;
  bool conflictPending_ = false;
};

}  // namespace Loom::DB
