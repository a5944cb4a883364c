/*
 * Saves pictures by copying them under the data folder and hands each outcome to a callback as
 * text. Calls on the Gallery facade arrive through one function-local slot, whose Use can swap the
 * implementation behind them.
 */
#include "engine/platform/gallery.h"

#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace engine {
namespace fs = std::filesystem;

fs::path DesktopGallery::AlbumFile(const std::string& album, const std::string& fileName) {
  return DataFolder::Path() / "gallery" / Files::SafeFileName(album, "Album") /
         Files::SafeFileName(fileName, "image.png");
}

void DesktopGallery::SaveToAlbum(const std::string& existingFile, const std::string& album,
                                 const std::string& fileName, SaveDone done) {
  fs::path target = AlbumFile(album, fileName);
  std::string error;
  std::error_code ec;
  // One chain, so the first failure sets the text and skips the rest: a missing source creates no
  // album folder. create_directories also returns false when the folder already exists, so the
  // error code decides and not the result.
  if (existingFile.empty() || !Files::Exists(existingFile)) {
    error = "the file '" + existingFile + "' does not exist";
  } else if (fs::create_directories(target.parent_path(), ec); ec) {
    error = "cannot create '" + target.parent_path().string() + "': " + ec.message();
  } else if (!Files::Copy(existingFile, target)) {
    error = "cannot copy '" + existingFile + "' to '" + target.string() + "'";
  }
  if (error.empty())
    Log::Info("Gallery (desktop stand-in): saved '" + existingFile + "' as '" + target.string() + "'");
  else
    Log::Error("Gallery: SaveToAlbum failed: " + error);
  // Runs after success and failure alike; the test is needed because calling an empty
  // std::function throws.
  if (done) done(error);
}

void DesktopGallery::PickImage(Picked done) {
  Log::Info("Gallery (desktop stand-in): no picture picker on the desktop; nothing picked");
  if (done) done(std::string());
}

namespace {
ServiceSlot<IGallery, DesktopGallery>& Slot() {
  static ServiceSlot<IGallery, DesktopGallery> slot;
  return slot;
}
}  // namespace

IGallery& Gallery::Get() { return Slot().Get(); }
void Gallery::Use(std::unique_ptr<IGallery> impl) { Slot().Use(std::move(impl)); }

}  // namespace engine
