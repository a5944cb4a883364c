#include "app/host.h"

#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/device.h"

#if DRESSUP_HAVE_RENDER
#include "engine/render/render_system.h"
#include "engine/render/sdl/sdl_host.h"
#endif
#if DRESSUP_HAVE_UI
#include "engine/ui/input.h"
#endif

namespace dressup {

#if DRESSUP_HAVE_RENDER
namespace {

// Without the screen-layout layer only the window's close button matters.
class QuitOnlySink : public engine::IInputSink {
 public:
  void OnKey(const std::string&, bool) override {}
  void OnText(const std::string&) override {}
  void OnMouseMove(engine::Vector2) override {}
  void OnMouseButton(int, bool, engine::Vector2) override {}
  void OnWheel(engine::Vector2) override {}
  void OnTouch(int, int, engine::Vector2) override {}
  void OnQuit() override { quit = true; }
  bool quit = false;
};

class SdlGameHost : public Host {
 public:
  SdlGameHost(std::unique_ptr<engine::SdlHost> sdl, engine::Scene& scene) : sdl_(std::move(sdl)) {
    engine::RenderSystem::Install(scene);
    // The hook keeps a plain pointer to this host, so the host must live for as long as the scene
    // is ticked.
    scene.AddHook(engine::FramePhase::Input, [this] { sdl_->PumpEvents(Sink()); });
  }
  bool headless() const override { return sdl_->headless(); }
  bool QuitRequested() const override {
#if DRESSUP_HAVE_UI
    if (engine::Input::quitRequested()) return true;
#endif
    // A quit has two sources: the sink that received the window's close event, and the game's own
    // request to Application.
    return quitSink_.quit || engine::Application::QuitRequested();
  }

 private:
  engine::IInputSink& Sink() {
#if DRESSUP_HAVE_UI
    return engine::Input::Sink();
#else
    return quitSink_;
#endif
  }
  std::unique_ptr<engine::SdlHost> sdl_;
  mutable QuitOnlySink quitSink_;
};

}  // namespace
#endif

std::unique_ptr<Host> Host::Open(const Options& options, engine::Scene& scene) {
#if DRESSUP_HAVE_RENDER
  auto sdl = engine::SdlHost::Open(options.headless, options.width, options.height, "Dress Up");
  // Only a failed window gets a second try; a headless frame that could not be opened is not tried
  // again.
  if (!sdl && !options.headless) {
    engine::Log::Warning("No window could be opened (no display?): running headless");
    sdl = engine::SdlHost::Open(true, options.width, options.height, "Dress Up");
  }
  if (!sdl) return nullptr;
  return std::make_unique<SdlGameHost>(std::move(sdl), scene);
#else
  (void)options;
  (void)scene;
  return nullptr;
#endif
}

}  // namespace dressup
