/*
 * Loads resource packages by name into one process-wide map, using coroutines that advance frame
 * by frame. LoadAsync lets one load per name run at a time, then opens a packaged file or hands
 * over to Download, which tries the cache before the network. Either way the map gets an entry,
 * null on failure, and that entry tells waiting callers the load is over. Update polls the HTTP
 * client and retires finished downloads from the list that drives the download screen.
 */
#include "presentation/package_manager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "presentation/sprite_stream_optimizer.h"

namespace Loom::Presentation {

namespace fs = std::filesystem;

namespace {
engine::Handle<PackageManager>& Slot() {
  static engine::Handle<PackageManager> slot;
  return slot;
}
constexpr int kDownloadTries = 3;
fs::path& PackagedFolderSlot() {
  static fs::path folder;
  return folder;
}
std::string& DownloadBaseSlot() {
  static std::string base = "http://127.0.0.1:8080";
  return base;
}
}  // namespace

fs::path PackageManager::PackagedFolder() {
  return PackagedFolderSlot().empty() ? engine::Assets::Root() : PackagedFolderSlot();
}
void PackageManager::SetPackagedFolder(fs::path folder) { PackagedFolderSlot() = std::move(folder); }
// Trailing slashes go because DownloadAddress adds a path that starts with one.
void PackageManager::SetDownloadBase(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  DownloadBaseSlot() = std::move(base);
}
std::string PackageManager::DownloadAddress(const std::string& path) {
  return !path.empty() && path.front() == '/' ? DownloadBaseSlot() + path : path;
}

PackageManager* PackageManager::instance() { return Slot().get(); }

std::map<std::string, std::shared_ptr<ResourcePackage>>& PackageManager::packages() {
  static std::map<std::string, std::shared_ptr<ResourcePackage>> map;
  return map;
}

float DownloadingState::progress() const {
  // A finished download counts as full even when no size was ever announced; a failed one keeps
  // its real fraction.
  if (done && error.empty()) return 1;
  auto total = request ? request->BytesExpected() : std::nullopt;
  if (!total || *total == 0) return 0;
  return std::min(1.0f, static_cast<float>(bytes()) / static_cast<float>(*total));
}

std::string PackageManager::CacheFileFor(const std::string& address) {
  // Hashing the full address gives a file name free of slashes and colons. The same path under
  // another download base therefore has its own cache file.
  const std::string hash =
      ResourcePackage::Sha256Hex(reinterpret_cast<const std::uint8_t*>(address.data()), address.size());
  return (engine::DataFolder::Path() / "package-cache" / (hash.substr(0, 32) + ".pkg")).string();
}

std::string PackageManager::ProgressText(std::uint64_t bytes, float progress) {
  // Under the default rounding mode 0.125 gives 12.5 and prints 12, while 0.375 gives 37.5 and
  // prints 38.
  return std::to_string(bytes) + " byte %" + std::to_string(static_cast<long>(std::nearbyint(progress * 100)));
}

void PackageManager::Awake() {
  engine::Log::Info("PackageManager packaged data : " + PackagedFolder().string());
  // Set before onAwake, so its listeners can already reach instance(). The required loads start
  // after it, so listeners can still change the registry first.
  Slot() = engine::Handle<PackageManager>(this);
  onAwake.Invoke();
  for (const auto& d : packageDatas)
    if (d.required) StartCoroutine(LoadAsync(d.bundleName));
  // The callback list is static, so the callback holds a handle and does nothing once the manager
  // is gone.
  engine::Handle<PackageManager> self(this);
  SpriteStreamOptimizer::onLoadingCountChange().push_back([self] {
    if (auto* m = self.get()) m->OnLoadingCountChange();
  });
}

void PackageManager::OnDestroy() {
  // A newer manager may have taken the slot; its entry must stay.
  if (Slot().get() == this) Slot().reset();
}

void PackageManager::OnLoadingCountChange() {
  const int count = SpriteStreamOptimizer::totalLoadingCount();
  const bool idle = count <= 0;
  // loadingAsset still holds the previous state, so the two are equal just when it flips: counts
  // 0, 1, 2, 0 raise begin at 1, nothing at 2 and end at 0.
  if (idle == loadingAsset) (idle ? onLoadEnd : onLoadBegin).Invoke();
  loadingAsset = !idle;
  if (auto* t = loadingAssetCount.get()) t->SetText(std::to_string(count));
}

// A second caller for the same name waits until the first takes it off loadingNow, then finds the
// entry and returns.
engine::Routine PackageManager::LoadAsync(std::string name) {
  while (std::find(loadingNow.begin(), loadingNow.end(), name) != loadingNow.end()) co_await engine::NextFrame{};
  // Tests for the entry, not its value, so a package that failed is not tried again.
  if (packages().count(name)) co_return;
  PackageData data;
  auto it = std::find_if(packageDatas.begin(), packageDatas.end(), [&](const PackageData& d) { return d.bundleName == name; });
  if (it != packageDatas.end()) data = *it;
  else data = {name, PackageType::STREAM, name, false};  // not in the registry: a packaged file of that name
  // Nothing suspends between the wait above and this line, so two callers cannot both get here for
  // one name.
  loadingNow.push_back(name);
  if (data.type == PackageType::STREAM) {
    std::string error;
    // An absolute data.path replaces the folder altogether, as the path operator does.
    auto pkg = ResourcePackage::Open(PackagedFolder() / data.path, error);
    if (!pkg) engine::Log::Error("PackageManager : " + error);
    packages()[name] = std::move(pkg);
  } else {
    co_await Download(data);
  }
  // Comes after the map entry is written; the other way round, a waiting caller could start a
  // second load.
  std::erase(loadingNow, name);
  engine::Log::Info("Bundle Loaded : " + name);
}

engine::Routine PackageManager::Download(PackageData data) {
  data.path = DownloadAddress(data.path);
  const fs::path cached = CacheFileFor(data.path);
  std::error_code ec;
  if (fs::exists(cached, ec)) {
    std::string error;
    // Opening from the cache returns before downloadMode is touched, so the download screen stays
    // down.
    if (auto pkg = ResourcePackage::Open(cached, error)) {
      engine::Log::Info("Bundle Downloaded : " + data.path + " (from the cache)");
      packages()[data.bundleName] = std::move(pkg);
      co_return;
    }
    engine::Log::Warning("PackageManager : the cached copy is damaged, fetching it again: " + error);
    fs::remove(cached, ec);
  }
  std::string lastError;
  for (int attempt = 1; attempt <= kDownloadTries; ++attempt) {
    // Each try has its own state, so its progress starts from zero. It is shared because Update
    // may drop it from the list while this coroutine still uses it.
    auto state = std::make_shared<DownloadingState>();
    state->data = data;
    engine::net::HttpRequest req;
    req.url = data.path;
    state->request = http_.Send(std::move(req), nullptr);
    if (!downloadMode) {
      downloadMode = true;
      if (auto* screen = downloadingScreen.get()) screen->SetActive(true);
    }
    downloadStates.push_back(state);
    while (!state->request->Done()) co_await engine::NextFrame{};
    const auto& response = state->request->Response();
    std::unique_ptr<ResourcePackage> pkg;
    if (!response.Ok()) {
      lastError = *response.error;
    } else {
      std::string error;
      pkg = ResourcePackage::Parse(std::vector<std::uint8_t>(response.body.begin(), response.body.end()), error);
      if (!pkg) lastError = error;
    }
    // Set after parsing and together with the error, so the bar is not filled by a body that turns
    // out to be no package.
    state->done = true;
    state->error = pkg ? "" : lastError;
    if (pkg) {
      // The cache gets the checked bytes, through a temporary file and a rename.
      fs::create_directories(cached.parent_path(), ec);
      const fs::path tmp = cached.string() + ".part";
      {
        // The inner block closes the stream, so the bytes are written out before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(response.body.data(), static_cast<std::streamsize>(response.body.size()));
      }
      fs::rename(tmp, cached, ec);
      // A failed rename costs a later download, no more; the parsed package is used all the same.
      if (ec) engine::Log::Warning("PackageManager : could not keep " + data.path + " in the cache: " + ec.message());
      engine::Log::Info("Bundle Downloaded : " + data.path);
      packages()[data.bundleName] = std::move(pkg);
      co_return;
    }
    engine::Log::Warning("PackageManager : download of " + data.path + " failed (try " + std::to_string(attempt) + " of " +
                         std::to_string(kDownloadTries) + "): " + lastError);
    // Waits 0.5 s after the first try and 1 s after the second.
    if (attempt < kDownloadTries) co_await engine::WaitRealSeconds{0.5 * attempt};
  }
  engine::Log::Error("PackageManager : could not download " + data.path + ": " + lastError);
  packages()[data.bundleName] = nullptr;
}

void PackageManager::Update() {
  http_.Poll();
  // Pictures handed back while a pass was not due (or while others loaded) are freed here.
  SpriteStreamOptimizer::UnloadPending();
  if (!downloadMode) return;
  // The last state was erased after its final values were set, so the screen stays up one more
  // frame to show them.
  if (downloadStates.empty()) {
    downloadMode = false;
    if (auto* screen = downloadingScreen.get()) screen->SetActive(false);
    return;
  }
  const auto& oldest = downloadStates.front();
  if (auto* t = downloadingScreenMBText.get()) t->SetText(ProgressText(oldest->bytes(), oldest->progress()));
  if (auto* bar = downloadingScreenProgressBar.get()) bar->SetValue(oldest->progress());
  // At most one state leaves per frame, oldest first; a later download that ends early waits its
  // turn.
  if (oldest->done) downloadStates.erase(downloadStates.begin());
}

void PackageData::Reflect(engine::TypeBuilder<PackageData>& t) {
  t.Field("bundleName", &PackageData::bundleName)
      .Field("type", &PackageData::type)
      .Field("path", &PackageData::path)
      .Field("required", &PackageData::required);
}

void PackageManager::Reflect(engine::TypeBuilder<PackageManager>& t) {
  using M = PackageManager;
  t.Field("packageDatas", &M::packageDatas)
      .Field("downloadingScreen", &M::downloadingScreen)
      .Field("downloadingScreenMBText", &M::downloadingScreenMBText)
      .Field("downloadingScreenProgressBar", &M::downloadingScreenProgressBar)
      .Field("loadingAssetCount", &M::loadingAssetCount)
      .Field("onAwake", &M::onAwake)
      .Field("onLoadBegin", &M::onLoadBegin)
      .Field("onLoadEnd", &M::onLoadEnd);
}

}  // namespace Loom::Presentation
