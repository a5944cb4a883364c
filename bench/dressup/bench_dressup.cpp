// The dress-up screen's cost on the machine, each figure beside its reference in the same run:
//   BM_DressupStartup / BM_DemoStartup      a fresh process (forked, nothing loaded yet) from
//                                           opening the headless frame to the first frame drawn
//   BM_DressupIdleFrame / BM_DressupChangedFrame
//                                           a frame of the dress-up screen with nothing changed,
//                                           against one whose picture changed (a tint on the
//                                           avatar's body), at 1280x720 on the offscreen renderer
//   BM_RenderOutfitThumbnail(NewLook)       an outfit put on and drawn at 256x256 with only the
//                                           avatar shown, read back and encoded as PNG (what
//                                           --render-outfit does per picture), against the
//                                           changed frame above (counter ratio; target <= 3)
//   BM_PeakMemory600Frames (runs first)     peak resident memory of the game binary running the
//                                           dress-up scene and the demo scene headless for 600
//                                           frames (counters dressupMB, demoMB, ratio)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/options.h"
#include "app/render_outfit.h"
#include "app/runner.h"
#include "engine/assets/assets.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "avatar/girl_data.h"
#include "avatar/girl_viewer.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/screenshot.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "presentation/package_manager.h"

extern char** environ;

namespace {

constexpr double kStep = 1.0 / 60;

void Once() {
  static bool done = [] {
    engine::Log::SetCaptureStacks(false);
    dressup::RegisterAllTypes();
    engine::DataFolder::UseTemporary();  // never the player's saves
    engine::Assets::SetRoot(DRESSUP_SOURCE_DIR "/assets");
    // The item art streams from the packages the build made, as in the game.
    Loom::Presentation::PackageManager::SetPackagedFolder(DRESSUP_PACKAGE_DIR);
    return true;
  }();
  (void)done;
}

dressup::Options Headless(const std::string& scene) {
  dressup::Options o;
  o.headless = true;
  o.scene = scene;
  return o;
}

// This process's resident set now, in MB (0 when /proc cannot tell).
double OwnResidentMegabytes() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  const int got = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return got == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Peak resident set of the game binary running `scene` headless for 600 frames, in MB.
double PeakMegabytes(const std::string& scene) {
  const std::string data =
      (std::filesystem::temp_directory_path() / ("bench-dressup-" + std::to_string(getpid()))).string();
  std::vector<std::string> args = {DRESSUP_BINARY, "--headless", "--scene", scene, "--frames", "600", "--data", data};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, DRESSUP_BINARY, &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (err != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  std::filesystem::remove_all(data);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KB on Linux
}

void BM_PeakMemory600Frames(benchmark::State& state) {
  double dressupMB = 0, demoMB = 0;
  for (auto _ : state) {
    dressupMB = PeakMegabytes("dressup");
    demoMB = PeakMegabytes("demo");
    if (dressupMB < 0 || demoMB < 0) {
      state.SkipWithError("the game binary failed");
      return;
    }
  }
  state.counters["dressupMB"] = dressupMB;
  state.counters["demoMB"] = demoMB;
  state.counters["ratio"] = dressupMB / demoMB;
  // A spawned child's peak counts this process's resident set at the spawn: it must stay
  // below both figures for them to be the game's own (this benchmark runs first for that).
  state.counters["benchMB"] = OwnResidentMegabytes();
}
BENCHMARK(BM_PeakMemory600Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

// Seconds from opening the frame to the first frame drawn, in a child process so that
// every start is cold (nothing loaded, nothing decoded); negative when the child failed.
double StartupSeconds(const std::string& scene) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const auto t0 = std::chrono::steady_clock::now();
    double seconds = -1;
    {
      engine::Scene s(scene);
      engine::ScopedScene use(s);
      auto host = dressup::Host::Open(Headless(scene), s);
      engine::SceneLoader::Load(s, scene);
      s.Tick(kStep);
      if (engine::RenderSystem::drawnFrames() > 0)
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ssize_t n = write(fds[1], &seconds, sizeof seconds);
      (void)n;
      _exit(0);  // no teardown: the measure ends at the first frame
    }
  }
  close(fds[1]);
  double seconds = -1;
  if (pid < 0 || read(fds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return seconds;
}

void Startup(benchmark::State& state, const std::string& scene) {
  Once();
  for (auto _ : state) {
    const double s = StartupSeconds(scene);
    if (s < 0) {
      state.SkipWithError("the child did not reach its first frame");
      return;
    }
    state.SetIterationTime(s);
  }
}
void BM_DressupStartup(benchmark::State& state) { Startup(state, "dressup"); }
void BM_DemoStartup(benchmark::State& state) { Startup(state, "demo"); }
BENCHMARK(BM_DressupStartup)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoStartup)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The dress-up screen loaded once, headless, as the game runs it.
struct DressupScreen {
  engine::Scene scene{"dressup"};
  engine::ScopedScene current{scene};
  std::unique_ptr<dressup::Host> host;
  engine::SpriteRenderer* body = nullptr;
  double dataParses = 0, pictureDecodes = 0;  // what loading the screen cost
  DressupScreen() {
    Once();
    const auto parses0 = engine::Assets::dataFileParses();
    const auto decodes0 = engine::Texture::fileDecodes();
    host = dressup::Host::Open(Headless("dressup"), scene);
    engine::SceneLoader::Load(scene, "dressup");
    for (int i = 0; i < 3; ++i) scene.Tick(kStep);  // decode, upload and shape once
    dataParses = static_cast<double>(engine::Assets::dataFileParses() - parses0);
    pictureDecodes = static_cast<double>(engine::Texture::fileDecodes() - decodes0);
    if (engine::GameObject* o = scene.Find("Avatar/Body/Woman1")) body = o->GetComponent<engine::SpriteRenderer>();
  }
};

DressupScreen& Screen() {
  static auto* s = new DressupScreen;  // kept: one load for both frame benchmarks
  return *s;
}

void BM_DressupIdleFrame(benchmark::State& state) {
  DressupScreen& s = Screen();
  const auto drawn0 = engine::RenderSystem::drawnFrames();
  for (auto _ : state) s.scene.Tick(kStep);
  state.counters["dataFileParses"] = s.dataParses;
  state.counters["pictureDecodes"] = s.pictureDecodes;
  state.counters["drawn/frame"] =
      static_cast<double>(engine::RenderSystem::drawnFrames() - drawn0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DressupIdleFrame)->Unit(benchmark::kMicrosecond);

double changedFrameSeconds = 0;  // per frame, from BM_DressupChangedFrame

void BM_DressupChangedFrame(benchmark::State& state) {
  DressupScreen& s = Screen();
  if (!s.body) {
    state.SkipWithError("no Avatar/Body/Woman1 sprite renderer in the dress-up scene");
    return;
  }
  const auto drawn0 = engine::RenderSystem::drawnFrames();
  bool flip = false;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    s.body->color = flip ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0.95f, 0.95f, 1};
    flip = !flip;
    s.scene.Tick(kStep);
  }
  changedFrameSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(state.iterations());
  s.body->color = {1, 1, 1, 1};
  state.counters["drawn/frame"] =
      static_cast<double>(engine::RenderSystem::drawnFrames() - drawn0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DressupChangedFrame)->Unit(benchmark::kMicrosecond);

// Registered after the frame benchmarks: they turn the loaded screen into the thumbnail view.
// Each picture is an outfit put on, one frame drawn at 256x256, read back and encoded as PNG.
//   BM_RenderOutfitThumbnail         the pieces are already shown (publishing the look on the
//                                    avatar): looks alternate in colour only
//   BM_RenderOutfitThumbnailNewLook  every picture shows other pieces, whose pictures are
//                                    decoded again (hidden looks let their pixels go)
void RenderThumbnails(benchmark::State& state, bool newPieces) {
  DressupScreen& s = Screen();
  std::string error;
  if (!dressup::ShowOnlyTheAvatar(s.scene, error) || !engine::Screen::RequestSize(256, 256)) {
    state.SkipWithError(error.empty() ? "no frame to resize" : error.c_str());
    return;
  }
  auto a = Loom::Avatar::GirlData::Default();
  a->Set("Top", "TopTee");
  a->Set("Hair_color", "#FF0000FF");
  auto b = a->Copy();
  b->Set("Hair_color", "#3040FFFF");
  if (newPieces) {
    b->Set("Body", "Woman3");
    b->Set("Hair", "Hair3");
    b->Set("Top", "none");
  }
  auto* viewer = Loom::Avatar::GirlViewer::Instance();
  for (auto* o : {b.get(), a.get()}) {
    viewer->PutOn(*o);
    for (int i = 0; i < 2; ++i) s.scene.Tick(kStep);
  }
  bool flip = false;
  std::size_t bytes = 0;
  const auto decodes0 = engine::Texture::fileDecodes();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    flip = !flip;
    viewer->PutOn(flip ? *b : *a);
    s.scene.Tick(kStep);
    auto png = engine::Screenshot::CaptureNow()->EncodeToPNG();
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  const double per =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(state.iterations());
  state.counters["pngBytes"] = static_cast<double>(bytes);
  state.counters["decodes/picture"] =
      static_cast<double>(engine::Texture::fileDecodes() - decodes0) / static_cast<double>(state.iterations());
  if (changedFrameSeconds > 0) {
    state.counters["frameUs"] = changedFrameSeconds * 1e6;
    state.counters["ratio"] = per / changedFrameSeconds;
  }
}
void BM_RenderOutfitThumbnail(benchmark::State& state) { RenderThumbnails(state, false); }
void BM_RenderOutfitThumbnailNewLook(benchmark::State& state) { RenderThumbnails(state, true); }
BENCHMARK(BM_RenderOutfitThumbnail)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderOutfitThumbnailNewLook)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
