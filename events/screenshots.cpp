// Screenshots and sharing: the screen as PNG in the data folder, handed to the share sheet
// or the photo gallery.
#include <ctime>

#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/platform/gallery.h"
#include "engine/platform/share.h"
#include "engine/render/screenshot.h"
#include "engine/render/texture.h"
#include "engine/time/routine.h"
#include "events/game_manager.h"

namespace Loom::GMES {

namespace {

// Literal concatenation: `path` comes from scene data and is always meant below the folder
// (a std::filesystem join would let an absolute path replace the folder).
std::string InDataFolder(const std::string& name) { return engine::DataFolder::Path().string() + "/" + name; }

// A file that never appears (a full disk) must not keep the routine polling for ever.
constexpr double kGiveUpSeconds = 10;

// After the frame is drawn: capture, then wait until the file is there and hand it on.
engine::Routine CaptureThen(engine::Handle<GameManager> hub, std::string name, std::string path,
                            std::function<void()> then) {
  co_await engine::EndOfFrame{};
  if (GameManager* h = hub.get()) h->TakeScreenShot(name);
  double waited = 0;
  while (!engine::Files::Exists(path)) {
    if (waited >= kGiveUpSeconds) {
      engine::Log::Error("GameManager screenshot '" + path + "' was not written; nothing is shared");
      co_return;
    }
    // Real time: a paused game (time scale 0) still shares.
    co_await engine::WaitRealSeconds{0.05};
    waited += 0.05;
  }
  then();
}

}  // namespace

std::string ScreenshotNameFor(int year, int month, int day, int hour, int minute, int second) {
  return "screenshot" + std::to_string(year) + std::to_string(month) + std::to_string(day) + std::to_string(hour) +
         std::to_string(minute) + std::to_string(second) + ".png";
}

std::string GameManager::ScreenshotName() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return ScreenshotNameFor(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec);
}

void GameManager::TakeScreenShot(const std::string& path) {
  std::shared_ptr<engine::Texture> shot = engine::Screenshot::CaptureNow();
  if (!shot || shot->empty()) {
    engine::Log::Error("GameManager could not capture the screen for '" + path + "'");
    return;
  }
  std::vector<std::uint8_t> png = shot->EncodeToPNG();
  shot.reset();  // the frame copy is large; let it go before the write
  engine::Files::WriteAllBytes(InDataFolder(path), png);
}

void GameManager::ShareScreenshotWithBody(std::string body) {
  const std::string name = ScreenshotName();
  const std::string path = InDataFolder(name);
  if (engine::Files::Exists(path)) engine::Files::Delete(path);
  StartCoroutine(CaptureThen(engine::Handle<GameManager>(this), name, path, [body = std::move(body), path] {
    engine::ShareSheet::Share(body, path, "", "", "image/png", "");
  }));
}

void GameManager::SaveImageToGallery() {
  engine::Log::Info("SaveImageToGallery" + engine::DataFolder::Path().string());
  const std::string name = ScreenshotName();
  const std::string path = InDataFolder(name);
  if (engine::Files::Exists(path)) engine::Files::Delete(path);
  StartCoroutine(CaptureThen(engine::Handle<GameManager>(this), name, path, [name, path] {
    engine::Gallery::SaveToAlbum(path, engine::Application::ProductName(), name,
                                 [](const std::string& error) { engine::Log::Info(error); });
  }));
}

void GameManager::ShareGameWithBody(std::string body) {
  const std::string path = InDataFolder("gameImage.png");
  // Written once and reused: the picture is packaged and does not change.
  if (!engine::Files::Exists(path)) {
    engine::Texture* image = gameImageForShare.get();
    if (!image || image->empty()) {
      engine::Log::Error("GameManager has no gameImageForShare to share");
      return;
    }
    if (!engine::Files::WriteAllBytes(path, image->EncodeToPNG())) return;
  }
  engine::ShareSheet::Share(std::move(body), path, "", "", "image/png", "");
}

}  // namespace Loom::GMES
