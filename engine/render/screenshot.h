// Screenshots of the drawn frame.
//
// Capture() queues a request; at the end of that frame (FramePhase::EndOfFrame, after the
// draw phase) the frame is read back, encoded as PNG and written to DataFolder::Path()/path
// (folders created as needed), the full path is logged, and `done` runs with the path and
// whether the file was written. Headless, the frame is the software-rendered one; without
// a renderer it is a black screen-sized image (the file and its name still appear).
// Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Texture;

class Screenshot {
 public:
  using Done = std::function<void(const std::filesystem::path& file, bool ok)>;
  static void Capture(std::string path, Done done = {});
  // The last drawn frame, now (rows as in Texture: (0,0) bottom-left).
  static std::shared_ptr<Texture> CaptureNow();

  // Serves the queued captures (the end-of-frame hook RenderSystem::Install adds).
  static void ServePending();
  static std::size_t pendingCount();
};

}  // namespace engine
