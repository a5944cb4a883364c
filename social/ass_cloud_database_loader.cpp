/*
 * Brings the cloud save and the local save together by comparing both timestamps with that of the
 * last sync. Load starts the download and OnDownloaded decides: adopt the cloud copy, keep the
 * local one, or ask the player. A conflict waits in conflictPending_ until UseCloud or UseLocal
 * settles it, and the copy given up is first written to a backup; if that fails, nothing is
 * replaced. InstallCloudSave puts the cloud source that all this works on into the database's
 * list.
 */
#include "social/ass_cloud_database_loader.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "db/database.h"
#include "db/database_serializer.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/ui/text.h"
#include "social/ass_cloud_database_source.h"
#include "social/ass_custom.h"
#include "social/ui/custom_store_notification_viewer.h"

namespace Loom::DB {

using engine::Log;
using Json = nlohmann::ordered_json;  // the outfit keeps its part order

namespace {

// Accepts a plain string or an object, where the first of these keys that holds a string wins:
// {"$ref":"Coin"} gives "Coin". Anything else gives "", which still counts as an item type in
// SummarizeSave.
std::string TypeName(const Json& type) {
  if (type.is_string()) return type.get<std::string>();
  if (type.is_object()) {
    for (const char* k : {"name", "$ref", "m_Name"})
      if (auto it = type.find(k); it != type.end() && it->is_string()) return it->get<std::string>();
  }
  return "";
}

// Neither currency counts as an item: coins are summed on their own, and gems do not appear in the
// summary.
bool IsCurrency(const std::string& type) { return type == "Coin" || type == "Gem"; }

// Whole amounts lose their decimals: 120.0 gives "120", while 2.5 gives "2.50".
std::string Number(double v) {
  if (v == static_cast<double>(static_cast<long long>(v))) return std::to_string(static_cast<long long>(v));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string Translate(const std::string& text) { return Social::ASS_CUSTOM::Translate(text); }

const char* Bool(bool b) { return b ? "True" : "False"; }

}  // namespace

SaveSummary SummarizeSave(const std::string& text, const std::string& outfitVariable) {
  SaveSummary s;
  // With exceptions off, malformed text parses to a discarded value, which is not an object.
  // readable then stays false, and OnDownloaded takes that for a damaged save.
  auto doc = Json::parse(text, nullptr, false);
  if (!doc.is_object()) return s;
  s.readable = true;
  if (auto inv = doc.find("MKT_inventories"); inv != doc.end() && inv->is_array()) {
    for (const auto& i : *inv) {
      if (!i.is_object() || i.value("name", std::string()) != "Inventory") continue;
      auto contents = i.find("_inventory");
      if (contents == i.end() || !contents->is_object()) continue;
      if (auto c = contents->find("countables"); c != contents->end() && c->is_array())
        for (const auto& stack : *c) {
          if (!stack.is_object()) continue;
          const std::string type = TypeName(stack.value("type", Json()));
          const double count = stack.contains("count") && stack["count"].is_number() ? stack["count"].get<double>() : 0;
          // A stack of 120 coins adds 120 to coins, but a stack of 3 of some other type adds one
          // item, not three. Entries in uniques add one item each.
          if (type == "Coin")
            s.coins += count;
          else if (!IsCurrency(type) && count > 0)
            ++s.items;
        }
      if (auto u = contents->find("uniques"); u != contents->end() && u->is_array())
        s.items += static_cast<int>(u->size());
    }
  }
  if (auto sv = doc.find("stringValues"); sv != doc.end() && sv->is_object()) {
    if (auto o = sv->find(outfitVariable); o != sv->end() && o->is_string()) {
      // The outfit is JSON stored as a string inside the save, so it needs a parse of its own. If
      // that fails the outfit stays empty and the summary is still readable.
      auto outfit = Json::parse(o->get<std::string>(), nullptr, false);
      if (outfit.is_object() && outfit.contains("dic") && outfit["dic"].is_object()) {
        int shown = 0;
        for (const auto& [part, value] : outfit["dic"].items()) {
          if (part == "Body" || part.ends_with("_color") || !value.is_string() || value.get<std::string>().empty() ||
              value.get<std::string>() == "none")
            continue;
          // Four parts are listed at most; a fifth one worth showing adds ", ..." and ends the
          // loop. Skipped parts do not count towards the four.
          if (shown == 4) {
            s.outfit += ", ...";
            break;
          }
          if (shown++) s.outfit += ", ";
          s.outfit += part + ": " + value.get<std::string>();
        }
      }
    }
  }
  return s;
}

// Zero or a negative value gives "-". For example 86400 gives "02/01/1970 0:00", day before month
// and the hour without a leading zero.
std::string SaveDateText(std::int32_t timestamp) {
  if (timestamp <= 0) return "-";
  // The timestamp already is local wall-clock time counted as if it were UTC.
  const std::time_t t = timestamp;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour,
                tm.tm_min);
  return buf;
}

// sys_ is filled in Start, so the other methods depend on Start having run unless sourceOverride
// is set.
ASSCloudDatabaseSource* ASSCloudDatabaseLoader::Sys() const { return sourceOverride ? sourceOverride : sys_; }

void ASSCloudDatabaseLoader::Start() {
  sys_ = ASSCloudDatabaseSource::instance;
  if (!loadOnSignIn || signInHooked_) return;
  auto client = Social::ASS_CUSTOM::Instance();
  if (!client) {
    Log::Warning("Database ASSCloudDatabaseLoader : no social client; the cloud save is loaded only when asked");
    return;
  }
  // Keeps a second Start from adding another sign-in handler, which would load twice for each
  // sign-in. Without a client the flag stays unset, so a later Start can still hook in.
  signInHooked_ = true;
  engine::Handle<ASSCloudDatabaseLoader> self(this);
  // Sign-ins are announced on the main thread; the client's own handler has run by then.
  client->OnAuth([self](const KestrelProfile&) {
    if (auto* me = self.get()) me->Load();
  });
  // Already signed in (by the stored key) before this screen started.
  if (client->auth()) Load();
}

void ASSCloudDatabaseLoader::SetPanel(bool shown) {
  if (auto* p = loadingPanel.get()) p->SetActive(shown);
}

void ASSCloudDatabaseLoader::Tell(const std::string& title, const std::string& description) {
  Log::Warning("Database ASSCloudDatabaseLoader : " + title + " : " + description);
  if (auto* banner = Social::CustomStoreNotificationViewer::Instance())
    banner->Show(Translate(title), Translate(description), "error");
}

void ASSCloudDatabaseLoader::Load() {
  ASSCloudDatabaseSource* sys = Sys();
  if (!sys) {
    Log::Warning("sys [ASSCloudDatabaseSource] not found");
    return;
  }
  if (!sys->client || !sys->client()) {
    Log::Warning("ASS_CUSTOM.Instance not found");
    return;
  }
  // Shown before the request, so a callback that runs inside LoadFromServer can still hide it. The
  // decision is left to OnDownloaded.
  SetPanel(true);
  engine::Handle<ASSCloudDatabaseLoader> self(this);
  sys->LoadFromServer([self] {
    if (auto* me = self.get()) me->OnDownloaded();
  });
  Print();
}

// The newest time among the enabled sources other than the cloud one, or 0 when none has a time.
// Counting the cloud source would hide the difference OnDownloaded looks for.
std::int32_t ASSCloudDatabaseLoader::LocalTime() const {
  std::int32_t best = 0;
  for (const auto& s : Database::sources())
    if (s && s.get() != Sys() && s->Enabled) best = std::max(best, static_cast<std::int32_t>(s->time()));
  return best;
}

// The order of the checks matters. A newer version is ruled out before the damage test, because a
// newer save that this build cannot read would otherwise be taken for a damaged one and released
// for overwriting by AcceptCloudCopy.
void ASSCloudDatabaseLoader::OnDownloaded() {
  ASSCloudDatabaseSource* sys = Sys();
  if (!sys) return;
  // No save in the cloud is a normal outcome, not a failure: the local save stands.
  if (sys->notFoundOfdataFile) {
    onServerlessLoad.Invoke();
    SetPanel(false);
    Print();
    return;
  }
  if (!sys->successOfdataFile) {
    onFail.Invoke();
    Print();
    return;
  }
  const std::string text(sys->last_data.begin(), sys->last_data.end());
  const std::int32_t cloudTime = sys->time();
  // knownVersion, when set, takes the place of the running database's version.
  const std::int32_t known =
      ASSCloudDatabaseSource::knownVersion ? ASSCloudDatabaseSource::knownVersion() : Database::Instance()->version;
  if (ASSCloudDatabaseSource::VersionOf(text) > known) {
    // Loading it here would drop what that version added, and saving would then overwrite it.
    Tell("Cloud save not loaded", "Your cloud save comes from a newer version of the game. Update the game to use it.");
    onFail.Invoke();
    SetPanel(false);
    Print();
    return;
  }
  const SaveSummary cloud = SummarizeSave(text, outfitVariable);
  bool broken = !cloud.readable;
  if (!broken) {
    // A save can fail here by an empty result or by an exception; both count as damage. Only the
    // outcome is used, as the real load happens in Adopt.
    try {
      broken = !Database::FromSavedForm(text);
    } catch (const std::exception& e) {
      Log::Error(std::string("Database : Data Broken (LOAD FAILED) ") + e.what());
      broken = true;
    }
  }
  if (broken) {
    // Without a backup AcceptCloudCopy is not reached, so the damaged copy is not given up.
    if (!WriteBackup("cloud", cloudTime, text)) {
      onFail.Invoke();
      Print();
      return;
    }
    // Kept aside, so the next save may replace it with the local copy.
    sys->AcceptCloudCopy();
    Tell("Cloud save damaged", "Your cloud save could not be read; it was kept aside and your local save is used.");
    onFail.Invoke();
    SetPanel(false);
    Print();
    return;
  }
  const std::int32_t synced = sys->SyncedTime();
  const std::int32_t local = LocalTime();
  // With a last sync at 100: cloud 100 and local 100 need nothing, cloud 150 and local 100 adopt
  // the cloud, cloud 100 and local 130 keep the local save, cloud 150 and local 130 ask the
  // player. The test is "different", not "later", so a clock set back still counts as a change. An
  // undated cloud copy (0) counts as changed, while a local time of 0 means there is no local save
  // to protect.
  const bool cloudChanged = cloudTime == 0 || cloudTime != synced;
  const bool localChanged = local > 0 && local != synced;
  if (!cloudChanged && !localChanged) {
    // Both copies are the one of the last sync: nothing to replace (and nothing to reload).
    onServerlessLoad.Invoke();
    SetPanel(false);
    Print();
    return;
  }
  if (!localChanged) {
    // No backup is needed, since the local save is still the one last synced. Adopt hides the
    // panel and raises the events itself.
    Adopt();
    return;
  }
  if (!cloudChanged) {
    Log::Info("Database ASSCloudDatabaseLoader : the local save is newer than the cloud save; it is kept");
    onServerlessLoad.Invoke();
    SetPanel(false);
    Print();
    return;
  }
  // Both changed since the last sync: the player decides; nothing is replaced meanwhile.
  conflictPending_ = true;
  // Taken from the live database, the same state UseCloud would back up, while the time shown with
  // it comes from the saved sources.
  const SaveSummary mine = SummarizeSave(DatabaseSerializer::Serialize(*Database::Instance()), outfitVariable);
  auto describe = [](const std::string& title, std::int32_t time, const SaveSummary& s) {
    std::string out = Translate(title) + "\n" + Translate("Saved") + " : " + SaveDateText(time) + "\n" +
                      Translate("Coins") + " : " + Number(s.coins) + "\n" + Translate("Items") + " : " +
                      std::to_string(s.items);
    if (!s.outfit.empty()) out += "\n" + Translate("Outfit") + " : " + s.outfit;
    return out;
  };
  const std::string cloudText = describe("Cloud save", cloudTime, cloud);
  const std::string localText = describe("This device", local, mine);
  Log::Info("Database ASSCloudDatabaseLoader : both saves changed since the last sync; asking the player\n" +
            cloudText + "\n" + localText);
  if (auto* t = cloudCopyText.get()) t->SetText(cloudText);
  if (auto* t = localCopyText.get()) t->SetText(localText);
  SetPanel(false);
  if (auto* d = conflictDialog.get())
    d->SetActive(true);
  else
    Log::Warning("Database ASSCloudDatabaseLoader : no conflict dialog on this screen; call UseCloud or UseLocal");
  onConflict.Invoke();
  Print();
}

// On false the caller must stop before replacing anything. Kind "local" and timestamp 150 give
// backup-local-save-150.json, so the same kind and time share one file name. lastBackup changes
// only on success.
bool ASSCloudDatabaseLoader::WriteBackup(const std::string& kind, std::int32_t timestamp, const std::string& text) {
  const std::string file =
      engine::DataFolder::Path().string() + "/backup-" + kind + "-save-" + std::to_string(timestamp) + ".json";
  if (!engine::Files::WriteFileAtomically(file, text)) {
    Log::Error("Database ASSCloudDatabaseLoader : cannot write the backup " + file + "; nothing was replaced");
    return false;
  }
  lastBackup = file;
  Log::Info("Database ASSCloudDatabaseLoader : the " + kind + " copy is kept as " + file);
  return true;
}

// Makes the cloud copy the live database, then the local one, then the synced one. If LoadFrom
// fails, the local sources and the synced time stay as they were.
bool ASSCloudDatabaseLoader::Adopt() {
  ASSCloudDatabaseSource* sys = Sys();
  if (!Database::LoadFrom(sys->name)) {
    onFail.Invoke();
    Print();
    return false;
  }
  // Runs between the load and the saves below, so whatever it changes in the database is written
  // with them.
  if (auto client = Social::ASS_CUSTOM::Instance()) client->SaveProfileToDB();
  // The adopted copy is written to this device's sources at once, under the cloud's timestamp,
  // so both copies are the synced one. Not through Database::Save: its beforeSave would first
  // write what the screen still shows (the replaced copy's outfit) into the adopted state.
  const std::int32_t cloudTime = sys->time();
  // A cloud time of 150 stamps the local sources and the synced time with 150, so the next Load
  // finds neither copy changed. An undated cloud copy takes the present time instead.
  const std::int32_t stamp = cloudTime > 0 ? cloudTime : Database::Timestamp();
  for (const auto& s : Database::sources())
    if (s && s.get() != sys && s->Enabled && s->Saveble && s->Status != DatabaseSources::STATE::SAVING)
      s->Save(*Database::Instance(), stamp);
  sys->SetSyncedTime(stamp);
  // The scene's list typically reloads the screen, so everything shows the adopted state.
  onServerLoad.Invoke();
  SetPanel(false);
  Print();
  return true;
}

void ASSCloudDatabaseLoader::UseCloud() {
  if (!conflictPending_) {
    Log::Warning("Database ASSCloudDatabaseLoader UseCloud : no choice is waiting");
    return;
  }
  // If the backup fails, the choice stays pending and the dialog open, so the player can try again
  // or pick the other copy. Afterwards the flag is cleared before Adopt, so a second tap finds no
  // choice waiting.
  if (!WriteBackup("local", LocalTime(), DatabaseSerializer::Serialize(*Database::Instance()))) return;
  conflictPending_ = false;
  if (auto* d = conflictDialog.get()) d->SetActive(false);
  Adopt();
}

void ASSCloudDatabaseLoader::UseLocal() {
  ASSCloudDatabaseSource* sys = Sys();
  if (!conflictPending_ || !sys) {
    Log::Warning("Database ASSCloudDatabaseLoader UseLocal : no choice is waiting");
    return;
  }
  // Backs up the downloaded bytes as they came, not a re-serialized form. As in UseCloud, a
  // failure leaves the choice pending.
  if (!WriteBackup("cloud", sys->time(), std::string(sys->last_data.begin(), sys->last_data.end()))) return;
  conflictPending_ = false;
  if (auto* d = conflictDialog.get()) d->SetActive(false);
  // Must come before Save: it gives up the cloud copy so that the save may replace it.
  sys->AcceptCloudCopy();
  // The chosen local copy goes to the cloud now.
  Database::Save();
  onServerlessLoad.Invoke();
  SetPanel(false);
  Print();
}

// The state goes to the console label only, replacing its earlier text; without a label it is
// built and dropped.
void ASSCloudDatabaseLoader::Print() {
  ASSCloudDatabaseSource* sys = Sys();
  if (!sys) {
    Log::Warning("sys [ASSCloudDatabaseSource] not found");
    return;
  }
  std::string out;
  out += std::string("\n Enabled : ") + Bool(sys->Enabled);
  out += std::string("\n Instance : ") + Bool(sys->instanceExist);
  out += std::string("\n Loadable : ") + Bool(sys->Loadable);
  out += std::string("\n 404/Data : ") + Bool(sys->notFoundOfdataFile);
  out += std::string("\n 404/Date : ") + Bool(sys->notFoundOfdateFile);
  out += std::string("\n Saveble : ") + Bool(sys->Saveble);
  out += std::string("\n Status : ") + StateName(sys->Status);
  out += std::string("\n Success/Data : ") + Bool(sys->successOfdataFile);
  out += std::string("\n Success/Date : ") + Bool(sys->successOfdateFile);
  out += "\n Date : " + std::to_string(sys->time());
  if (auto* t = console.get()) t->SetText(out);
}

}  // namespace Loom::DB

namespace Loom::Social {

// Keeps to one cloud source: an existing one is reused, and its lastCloudError is filled only if
// unset, so repeated calls add nothing.
void ASS_CUSTOM::InstallCloudSave() {
  // Looks the client up on each call instead of capturing it, so the source does not keep the
  // client alive; with no client there is no error to report.
  auto lastError = [] {
    auto client = ASS_CUSTOM::Instance();
    return client ? client->LastCloudError() : std::nullopt;
  };
  for (const auto& s : DB::Database::sources())
    if (auto* cloud = dynamic_cast<DB::ASSCloudDatabaseSource*>(s.get())) {
      if (!cloud->lastCloudError) cloud->lastCloudError = lastError;
      return;
    }
  auto cloud = std::make_shared<DB::ASSCloudDatabaseSource>("/save.json", 5);
  cloud->lastCloudError = lastError;
  DB::Database::sources().push_back(cloud);
}

}  // namespace Loom::Social

namespace Loom::DB {

// UseCloud and UseLocal are exposed so a conflict dialog can call them by name. sourceOverride is
// left out, so it can be set from code only.
void ASSCloudDatabaseLoader::Reflect(engine::TypeBuilder<ASSCloudDatabaseLoader>& t) {
  t.Field("loadingPanel", &ASSCloudDatabaseLoader::loadingPanel)
      .Field("console", &ASSCloudDatabaseLoader::console)
      .Field("onServerLoad", &ASSCloudDatabaseLoader::onServerLoad)
      .Field("onServerlessLoad", &ASSCloudDatabaseLoader::onServerlessLoad)
      .Field("onFail", &ASSCloudDatabaseLoader::onFail)
      .Field("conflictDialog", &ASSCloudDatabaseLoader::conflictDialog)
      .Field("cloudCopyText", &ASSCloudDatabaseLoader::cloudCopyText)
      .Field("localCopyText", &ASSCloudDatabaseLoader::localCopyText)
      .Field("onConflict", &ASSCloudDatabaseLoader::onConflict)
      .Field("outfitVariable", &ASSCloudDatabaseLoader::outfitVariable)
      .Field("loadOnSignIn", &ASSCloudDatabaseLoader::loadOnSignIn)
      .Method("Load", &ASSCloudDatabaseLoader::Load)
      .Method("Print", &ASSCloudDatabaseLoader::Print)
      .Method("UseCloud", &ASSCloudDatabaseLoader::UseCloud)
      .Method("UseLocal", &ASSCloudDatabaseLoader::UseLocal);
}

}  // namespace Loom::DB
