// PackageManager: loads resource packages by name — the required ones at start, the others when
// a picture asks — from the application's packaged data folder (STREAM) or from an address
// (DOWNLOAD). A downloaded package is kept in the data folder's package cache and checked by
// its hashes each time it is opened, so a damaged copy is fetched again; a download that stops
// half way is started again (three tries), and a half package is never used. While downloads
// run, the download screen shows the bytes so far and a progress bar. Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/handle.h"
#include "engine/net/http_client.h"
#include "engine/time/routine.h"
#include "presentation/resource_package.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace Loom::Presentation {

enum class PackageType { STREAM = 0, DOWNLOAD = 1 };

struct PackageData {
  std::string bundleName;
  PackageType type = PackageType::STREAM;
  std::string path;  // STREAM: below the packaged data folder; DOWNLOAD: the address
  bool required = false;

  static void Reflect(engine::TypeBuilder<PackageData>& t);
};

struct DownloadingState {
  PackageData data;
  std::shared_ptr<const engine::net::HttpRequestHandle> request;
  bool done = false;
  std::string error;

  std::uint64_t bytes() const { return request ? request->BytesReceived() : 0; }
  // 0..1 of the announced size (0 until the server says how much).
  float progress() const;
};

class PackageManager : public engine::Component {
  DRESSUP_COMPONENT(PackageManager, engine::Component)

 public:
  static PackageManager* instance();
  // Loaded packages by name for the life of the process; null for one that failed to load.
  static std::map<std::string, std::shared_ptr<ResourcePackage>>& packages();

  std::vector<PackageData> packageDatas;
  engine::Handle<engine::GameObject> downloadingScreen;
  engine::Handle<engine::Text> downloadingScreenMBText;
  engine::Handle<engine::Slider> downloadingScreenProgressBar;
  engine::Handle<engine::Text> loadingAssetCount;
  engine::EventList onAwake, onLoadBegin, onLoadEnd;

  bool loadingAsset = false;
  std::vector<std::string> loadingNow;
  bool downloadMode = false;
  std::vector<std::shared_ptr<DownloadingState>> downloadStates;

  // Makes sure the package is loaded (or known to have failed); callers co_await it.
  engine::Routine LoadAsync(std::string bundleName);

  // The application's packaged data folder, where STREAM packages live; the asset folder
  // unless the game says otherwise (the build puts the art packages in a folder of their own).
  static std::filesystem::path PackagedFolder();
  static void SetPackagedFolder(std::filesystem::path folder);  // empty: the asset folder again
  // A DOWNLOAD address that starts with "/" is taken on this server ("http://HOST:PORT"), so the
  // scene names the packages and the run says where the game's backend is.
  static void SetDownloadBase(std::string base);
  static std::string DownloadAddress(const std::string& path);

  // The cached copy of a download address in the data folder.
  static std::string CacheFileFor(const std::string& address);
  // "12345 byte %37": bytes so far, then the percentage rounded half to even.
  static std::string ProgressText(std::uint64_t bytes, float progress);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<PackageManager>& t);

 private:
  engine::Routine Download(PackageData data);
  void OnLoadingCountChange();
  engine::net::HttpClient http_;
  std::uint64_t countSubscription_ = 0;
};

}  // namespace Loom::Presentation
