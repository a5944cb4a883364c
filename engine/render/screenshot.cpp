/*
 * Queues screenshot requests and serves them together from one picture. Capture stores the path
 * and callback, and ServePending later reads the frame through CaptureNow, encodes it once and
 * writes it for each request, reporting the result to its callback.
 */
#include "engine/render/screenshot.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
struct Request {
  std::string path;
  Screenshot::Done done;
};
std::vector<Request>& Pending() {
  static auto* v = new std::vector<Request>;
  return *v;
}
}  // namespace

void Screenshot::Capture(std::string path, Done done) {
  Pending().push_back(Request{std::move(path), std::move(done)});
  // A renderer that presents its frame may lose it; ask it to keep this one.
  if (IRenderer* r = RenderSystem::renderer()) r->KeepNextFrame();
}

std::shared_ptr<Texture> Screenshot::CaptureNow() {
  std::shared_ptr<Texture> frame;
  if (IRenderer* r = RenderSystem::renderer()) frame = r->ReadPixels();
  if (!frame || frame->empty()) {
    // At least 1 x 1, so the replacement picture has pixels to encode even if the screen size is
    // zero.
    frame = std::make_shared<Texture>(std::max(1, Screen::width()), std::max(1, Screen::height()));
    std::vector<std::uint8_t> black(static_cast<std::size_t>(frame->width()) * frame->height() * 4, 0);
    // Starts at the alpha byte of the first RGBA pixel and steps by 4, making the black opaque.
    for (std::size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    frame->SetPixels(frame->width(), frame->height(), std::move(black));
  }
  frame->setName("screenshot");
  return frame;
}

void Screenshot::ServePending() {
  if (Pending().empty()) return;
  std::vector<Request> requests;
  // Emptied before any callback runs: a callback that calls Capture adds to the fresh queue, to be
  // served next time, and does not disturb the loop below.
  requests.swap(Pending());
  std::shared_ptr<Texture> frame = CaptureNow();
  const std::vector<std::uint8_t> png = frame->EncodeToPNG();
  for (Request& r : requests) {
    const std::filesystem::path file = DataFolder::Path() / r.path;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    bool ok = !png.empty() && !ec;
    if (ec) Log::Error("Screenshot: cannot create the folder '" + file.parent_path().string() + "': " + ec.message());
    if (ok) ok = Files::WriteAllBytes(file, png);  // logs its own failure
    if (ok) Log::Info("Screenshot saved to " + file.string());
    if (r.done) r.done(file, ok);
  }
}

std::size_t Screenshot::pendingCount() { return Pending().size(); }

}  // namespace engine
