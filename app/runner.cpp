/*
 * Sets up the process, loads the scene and drives it in one of three ways: one outfit picture,
 * fixed-step frames with or without a script, or a real-time window. Settings such as the data
 * folder, the clock and the backend are made first, then types are registered, and only then does
 * a scene exist. Requested scene switches are carried out between ticks. A first scene that does
 * not load, or a script line that fails, is logged and gives exit code 2.
 */
#include "app/runner.h"

#include <fstream>
#include <memory>
#include <iostream>
#include <mutex>
#include <sstream>

#include "app/demo_components.h"
#include "app/host.h"
#if DRESSUP_HAVE_BACKEND
#include "backend/backend_address.h"
#endif
#if DRESSUP_HAVE_AVATAR
#include "avatar/outfit_code_box.h"
#endif
#if DRESSUP_HAVE_UI && DRESSUP_HAVE_AVATAR
#include "app/render_outfit.h"
#endif
#include "engine/assets/scene_loader.h"
#include "engine/core/main_thread.h"
#include "engine/core/register_types.h"
#include "engine/core/scene.h"
#include "engine/core/scene_switch.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#if DRESSUP_HAVE_UI
#include "engine/ui/desktop_ads.h"
#endif
#include "engine/platform/developer_tools.h"
#include "engine/platform/device.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#if DRESSUP_HAVE_PRESENTATION
#include "presentation/package_manager.h"
#endif

#include <chrono>
#include <cstdlib>
#include <thread>

namespace dressup {

namespace {
constexpr double kStep = 1.0 / 60.0;

// Carries out a scene switch a button asked for during the last frame. False when the new
// scene does not load (the error is logged).
bool SwitchIfAsked(engine::Scene& scene) {
  // No request counts as success, which is the usual case after a frame.
  auto next = engine::SceneSwitch::TakeRequest();
  if (!next) return true;
  try {
    engine::SceneSwitch::Switch(scene, *next);
    return true;
  } catch (const engine::SceneError& e) {
    engine::Log::Error(e.what());
    return false;
  }
}
// Keeps a line whole when several threads log at once.
std::mutex outMutex;
}  // namespace

void AddUiCommands(ScriptCommands& commands);
void AddProbeCommands(ScriptCommands& commands);

// Starts from the standard set and lets each layer add its own commands to the same object.
ScriptCommands AllCommands() {
  ScriptCommands c = ScriptCommands::Standard();
  AddUiCommands(c);
  AddProbeCommands(c);
  return c;
}

int Run(const Options& options) {
  // Every log line goes to standard output as "[level] text", from any thread.
  auto sub = engine::Log::SubscribeThreaded([](const engine::LogMessage& m) {
    std::lock_guard lock(outMutex);
    std::cout << "[" << engine::LogTypeName(m.type) << "] " << m.text << std::endl;
  });
  engine::Log::SetCaptureStacks(false);
  engine::MainThread::Capture();
  if (!options.data.empty()) engine::DataFolder::Set(options.data);
  // A thumbnail never reads or writes the player's saves.
  else if (!options.renderOutfit.empty()) engine::DataFolder::UseTemporary();
  if (options.console) engine::DeveloperTools::AllowConsole(true);
  // ParseOptions has already refused text that ParseLocal cannot read.
  if (!options.clock.empty()) engine::WallClock::Set(engine::WallClock::ParseLocal(options.clock));
#if DRESSUP_HAVE_UI
  // No advertising SDK on the desktop: marked test ads stand in for it.
  engine::DesktopAds::Settings ads;
  ads.fill = options.adsFill;
  engine::Ads::Use(std::make_unique<engine::DesktopAds>(ads));
#endif
#if DRESSUP_HAVE_BACKEND
  Loom::Kestrel::BackendAddress::Override(options.backend);
#endif
#if DRESSUP_HAVE_PRESENTATION
  // The art packages the build made (or the run's own); downloads come from the backend.
  Loom::Presentation::PackageManager::SetPackagedFolder(options.packages.empty() ? DRESSUP_PACKAGE_DIR : options.packages);
  // The same address serves the art downloads; without --backend the download base is left as it
  // was.
  if (!options.backend.empty()) Loom::Presentation::PackageManager::SetDownloadBase(options.backend);
#endif
  RegisterAllTypes();
#if DRESSUP_HAVE_AVATAR && AVATAR_HAS_COLOR
  if (!options.outfitLink.empty()) Loom::Avatar::OutfitCodeBox::SetPending(options.outfitLink);
#endif

  std::string scriptText;
  // The script is read before the scene and the host are made, so a wrong path ends the run
  // without opening a window.
  if (!options.script.empty()) {
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
      engine::Log::Error("cannot read script " + options.script);
      engine::Log::Unsubscribe(sub);
      return 2;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    scriptText = ss.str();
  }

  int code = 0;
  {
    engine::Scene scene(options.scene);
    engine::ScopedScene use(scene);
    // Declared after the scene and therefore destroyed before it. It may be null, which the frame
    // loop below allows for.
    auto host = Host::Open(options, scene);
    try {
      engine::SceneLoader::Load(scene, options.scene);
    } catch (const engine::SceneError& e) {
      engine::Log::Error(e.what());
      engine::Log::Unsubscribe(sub);
      return 2;
    }
    bool switchFailed = false;
    // Runs up to n fixed steps and stops for good at the first failed switch: the flag outlives
    // the call, so later calls run no frames. It is shared by script commands, the outfit picture
    // and the plain headless run.
    ScriptContext ctx{scene, [&scene, &switchFailed](int n) {
                        for (int i = 0; i < n && !switchFailed; ++i) {
                          scene.Tick(kStep);
                          switchFailed = !SwitchIfAsked(scene);
                        }
                      }};
#if DRESSUP_HAVE_UI && DRESSUP_HAVE_AVATAR
    if (!options.renderOutfit.empty()) {
      code = RenderOutfitInto(scene, options, ctx.runFrames);
      scene.SendApplicationQuit();
      engine::Log::Unsubscribe(sub);
      return code;
    }
#endif
    if (!options.script.empty()) {
      ScriptCommands commands = AllCommands();
      for (const auto& line : ParseScript(scriptText)) {
        try {
          commands.Run(ctx, line);
        } catch (const std::exception& e) {
          // The message starts with the file and line, as in "look.txt:2: ...", and the first
          // failing line ends the script.
          engine::Log::Error(options.script + ":" + std::to_string(line.number) + ": " + e.what());
          code = 2;
          break;
        }
        if (ctx.quit) break;
      }
    }
    // A script or a frame count rules out the real-time loop even when a window is open, so such
    // runs keep the fixed step.
    const bool windowed = host && !host->headless() && options.script.empty() && !options.frames;
    if (windowed) {
      // A real window: real time, about 60 frames a second, until the player closes it.
      auto last = std::chrono::steady_clock::now();
      const auto start = last;
      std::uint64_t frames = 0;
      while (!host->QuitRequested()) {
        ++frames;
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // Caps the step at 0.1 s: after a two-second stall the game moves on by 0.1 s, not by 2.
        scene.Tick(std::min(dt, 0.1));
        if (!SwitchIfAsked(scene)) break;
        auto spent = std::chrono::steady_clock::now() - now;
        auto frame = std::chrono::microseconds(16667);
        // Sleeps for what is left of the frame: 5 ms of work leaves about 11.7 ms. Setting
        // DRESSUP_UNCAPPED to anything turns the wait off.
        if (spent < frame && !std::getenv("DRESSUP_UNCAPPED")) std::this_thread::sleep_for(frame - spent);
      }
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      engine::Log::Info("Window closed after " + std::to_string(frames) + " frames in " + std::to_string(seconds) +
                        " s (" + std::to_string(seconds > 0 ? frames / seconds : 0) + " frames per second)");
    } else if (code == 0 && !ctx.quit) {
      // A given frame count wins; otherwise a run without a script gets 60 frames, one second of
      // game time, and a script gets none beyond its own. A script that failed or quit skips this
      // step.
      ctx.runFrames(options.frames.value_or(options.script.empty() ? 60 : 0));
    }
    // A failed switch inside runFrames throws nothing, so the flag is turned into the exit code
    // here.
    if (switchFailed) code = 2;
    scene.SendApplicationQuit();
  }
  // Scene and host are gone by now, so whatever they logged while being destroyed was still
  // printed.
  engine::Log::Unsubscribe(sub);
  return code;
}

}  // namespace dressup
