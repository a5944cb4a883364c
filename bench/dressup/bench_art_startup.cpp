// Start-up of the dress-up screen, headless, with its item art streamed from the art packages
// (as the game ships) against the same screen with all its item art loaded at start, in one run:
//   BM_ArtStartup_packages   the scene as shipped: the packages opened, only the pictures on
//                            screen decoded
//   BM_ArtStartup_eager      the same scene with every picture a plain asset, and all 320 item
//                            pictures decoded before the first frame
//   BM_ArtStartup_files      for reference: pictures as plain assets, decoded when first drawn
// Each start runs in a fresh forked child (nothing loaded yet). Counters: firstFrameMs (from the
// start to the first frame drawn), shownMs (until every streamed picture is on screen),
// peakMB (the child's peak resident memory above what it had when it began), and on the
// packages run the ratio of its peak to the eager one (the target is at most 0.5).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/host.h"
#include "app/options.h"
#include "app/runner.h"
#include "engine/assets/assets.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "presentation/package_manager.h"
#include "presentation/sprite_stream_optimizer.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
constexpr double kStep = 1.0 / 60;

enum class Form { Packages, Eager, Files };

struct Result {
  double firstFrameMs = -1, shownMs = -1, peakMB = -1;
};

std::map<int, Result>& Last() {
  static std::map<int, Result> r;
  return r;
}

void Once() {
  static bool done = [] {
    engine::Log::SetCaptureStacks(false);
    dressup::RegisterAllTypes();
    engine::DataFolder::UseTemporary();
    engine::Assets::SetRoot(DRESSUP_SOURCE_DIR "/assets");
    Loom::Presentation::PackageManager::SetPackagedFolder(DRESSUP_PACKAGE_DIR);
    return true;
  }();
  (void)done;
}

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
double StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(line.find(':') + 1));
  return -1;
}

// The shipped scene with every streamed picture turned back into a plain asset reference.
std::string PlainAssetScene(const std::string& shipped) {
  ordered_json scene = ordered_json::parse(shipped);
  const std::map<std::string, std::string> prefix = {{"icons", "sprites/icons/"}, {"layers", "sprites/layers/"}};
  std::function<void(ordered_json&)> fix = [&](ordered_json& node) {
    if (node.contains("components")) {
      auto& comps = node["components"];
      for (std::size_t i = 0; i < comps.size();) {
        auto& c = comps[i];
        if (c.value("type", "") == "SpriteStreamOptimizer" && prefix.count(c.value("bundleName", ""))) {
          const std::string asset = prefix.at(c["bundleName"]) + c.value("bundlePath", "");
          for (auto& other : comps)
            if ((other.value("type", "") == "Image" || other.value("type", "") == "SpriteRenderer") &&
                !c.value("bundlePath", "").empty())
              other["sprite"] = {{"asset", asset}};
          comps.erase(comps.begin() + static_cast<long>(i));
        } else {
          ++i;
        }
      }
    }
    if (node.contains("set")) {
      ordered_json set = ordered_json::object();
      for (auto& [k, v] : node["set"].items()) {
        const std::string tail = ":SpriteStreamOptimizer.bundlePath";
        if (k.size() > tail.size() && k.compare(k.size() - tail.size(), tail.size(), tail) == 0)
          set[k.substr(0, k.size() - tail.size()) + ":Image.sprite"] = {{"asset", "sprites/icons/" + v.get<std::string>()}};
        else
          set[k] = v;
      }
      node["set"] = set;
    }
    if (node.contains("children"))
      for (auto& ch : node["children"]) fix(ch);
  };
  for (auto& o : scene["objects"]) fix(o);
  for (auto& [_, t] : scene["templates"].items()) fix(t);
  return scene.dump();
}

// Every item picture decoded now.
void DecodeAllArt() {
  for (const char* dir : {"icons", "layers"}) {
    const fs::path root = fs::path(DRESSUP_SOURCE_DIR) / "assets/sprites" / dir;
    for (const auto& f : fs::recursive_directory_iterator(root)) {
      if (f.path().extension() != ".png") continue;
      const std::string name = "sprites/" + std::string(dir) + "/" + fs::relative(f.path(), root).replace_extension().string();
      if (auto* s = engine::Assets::Load<engine::Sprite>(name))
        if (auto* t = s->texture.get()) (void)t->pixels();
    }
  }
}

Result RunChild(Form form, const std::string& sceneText) {
  Result r;
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak counts from here
  const double baseKb = StatusKb("VmHWM");
  const auto t0 = std::chrono::steady_clock::now();
  auto ms = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(); };
  engine::Scene s("dressup");
  engine::ScopedScene use(s);
  dressup::Options o;
  o.headless = true;
  auto host = dressup::Host::Open(o, s);
  if (form == Form::Eager) DecodeAllArt();
  engine::SceneLoader::LoadText(s, form == Form::Packages ? sceneText : PlainAssetScene(sceneText), "dressup.json");
  const auto drawn0 = engine::RenderSystem::drawnFrames();
  s.Tick(kStep);
  if (engine::RenderSystem::drawnFrames() == drawn0) return r;
  r.firstFrameMs = ms();
  for (int i = 0; i < 600; ++i) {
    s.Tick(kStep);
    if (i >= 2 && Loom::Presentation::SpriteStreamOptimizer::totalLoadingCount() == 0) break;
  }
  r.shownMs = ms();
  r.peakMB = (StatusKb("VmHWM") - baseKb) / 1024.0;
  return r;
}

Result Start(Form form, const std::string& sceneText) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Result r = RunChild(form, sceneText);
    ssize_t n = write(fds[1], &r, sizeof r);
    (void)n;
    _exit(0);  // no teardown: the figures are taken
  }
  close(fds[1]);
  Result r;
  if (pid < 0 || read(fds[0], &r, sizeof r) != sizeof r) r = {};
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return r;
}

void ArtStartup(benchmark::State& state, Form form) {
  Once();
  std::stringstream text;
  text << std::ifstream(DRESSUP_SOURCE_DIR "/assets/scenes/dressup.json").rdbuf();
  Result last;
  double first = 0, shown = 0, peak = 0;
  for (auto _ : state) {
    last = Start(form, text.str());
    if (last.firstFrameMs < 0) {
      state.SkipWithError("the child did not reach its first frame");
      return;
    }
    state.SetIterationTime(last.firstFrameMs / 1000);
    first += last.firstFrameMs;
    shown += last.shownMs;
    peak = std::max(peak, last.peakMB);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["firstFrameMs"] = first / n;
  state.counters["shownMs"] = shown / n;
  state.counters["peakMB"] = peak;
  Last()[static_cast<int>(form)] = {first / n, shown / n, peak};
  if (form == Form::Packages && Last().count(static_cast<int>(Form::Eager))) {
    const Result& eager = Last()[static_cast<int>(Form::Eager)];
    state.counters["peakVsEager"] = peak / eager.peakMB;
    state.counters["firstFrameVsEager"] = (first / n) / eager.firstFrameMs;
  }
}
// The eager start runs first, so the packages run can print its ratios.
void BM_ArtStartup_eager(benchmark::State& state) { ArtStartup(state, Form::Eager); }
void BM_ArtStartup_files(benchmark::State& state) { ArtStartup(state, Form::Files); }
void BM_ArtStartup_packages(benchmark::State& state) { ArtStartup(state, Form::Packages); }
BENCHMARK(BM_ArtStartup_eager)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtStartup_files)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtStartup_packages)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
