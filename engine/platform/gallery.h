// The photo gallery: save a picture into an album, pick a picture.
//
// Desktop: SaveToAlbum copies the file to "<data folder>/gallery/<album>/<fileName>", with the
// album and file name made safe (Files::SafeFileName) so they cannot leave that folder.
// PickImage has nothing to pick from and answers with an empty path.
// Callbacks run on the main thread; on the desktop before the call returns, on a phone later,
// so callers must not rely on either.
// Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/service_slot.h"

namespace engine {

class IGallery {
 public:
  using SaveDone = std::function<void(const std::string& errorText)>;  // empty on success
  using Picked = std::function<void(const std::string& path)>;         // empty: nothing picked

  virtual ~IGallery() = default;
  virtual void SaveToAlbum(const std::string& existingFile, const std::string& album,
                           const std::string& fileName, SaveDone done) = 0;
  virtual void PickImage(Picked done) = 0;
};

class DesktopGallery final : public IGallery {
 public:
  void SaveToAlbum(const std::string& existingFile, const std::string& album, const std::string& fileName,
                   SaveDone done) override;
  void PickImage(Picked done) override;

  // Where SaveToAlbum puts a file (exposed so tests can check the sanitising).
  static std::filesystem::path AlbumFile(const std::string& album, const std::string& fileName);
};

class TestGallery final : public IGallery {
 public:
  struct Saved {
    std::string existingFile, album, fileName;
  };
  void SaveToAlbum(const std::string& existingFile, const std::string& album, const std::string& fileName,
                   SaveDone done) override {
    saved.push_back({existingFile, album, fileName});
    if (done) done(saveError);
  }
  void PickImage(Picked done) override {
    ++pickCount;
    if (done) done(pickedPath);
  }

  std::vector<Saved> saved;
  std::string saveError;   // what SaveToAlbum reports
  std::string pickedPath;  // what PickImage answers
  int pickCount = 0;
};

class Gallery {
 public:
  static IGallery& Get();
  static void Use(std::unique_ptr<IGallery> impl);  // nullptr: the desktop one again

  static void SaveToAlbum(const std::string& existingFile, const std::string& album,
                          const std::string& fileName, IGallery::SaveDone done) {
    Get().SaveToAlbum(existingFile, album, fileName, std::move(done));
  }
  static void PickImage(IGallery::Picked done) { Get().PickImage(std::move(done)); }
};

}  // namespace engine
