/*
 * Turns the argument list into Options in one pass from left to right, stopping at the first error
 * with a message and no result. Values are checked as their flag is met, while rules that involve
 * several flags wait until the whole list is read, so flags may come in any order. A flag given
 * twice keeps its last value, except for the outfit link, which may come once.
 */
#include "app/options.h"

#include <charconv>

#include "engine/time/wall_clock.h"

#if DRESSUP_HAVE_BACKEND
#include "backend/backend_address.h"
#endif

namespace dressup {

const char* Usage() {
  return "usage: dressup [--headless] [--scene NAME] [--script FILE] [--frames N] [--data DIR] [--size WxH] [--console] [--backend http://HOST:PORT] [--clock YYYY-MM-DDTHH:MM] [--ads fill|no-fill] [--packages DIR] [dressup://outfit/CODE] | --render-outfit OUTFIT --out FILE [--size WxH]";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the value after a flag and moves i onto it, so the loop's own ++i then steps past
    // it. For "--frames 120" at i = 0 it returns args[1] and leaves i at 1. The next argument is
    // taken whatever it looks like, even when it starts with dashes.
    auto value = [&](const char* flag) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = std::string(flag) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--console") {
      o.console = true;
    } else if (a == "--clock") {
      auto* v = value("--clock");
      if (!v) return std::nullopt;
      // Parsed here only to refuse a bad date early; the text is stored, and Run parses it again
      // when it sets the clock.
      if (!engine::WallClock::ParseLocal(*v)) {
        error = "--clock takes a local date and time: YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS]";
        return std::nullopt;
      }
      o.clock = *v;
    } else if (a == "--ads") {
      auto* v = value("--ads");
      if (!v) return std::nullopt;
      if (*v != "fill" && *v != "no-fill") {
        error = "--ads takes fill or no-fill";
        return std::nullopt;
      }
      o.adsFill = *v == "fill";
    } else if (a == "--backend") {
      auto* v = value("--backend");
      if (!v) return std::nullopt;
#if DRESSUP_HAVE_BACKEND
      if (!Loom::Kestrel::BackendAddress::IsValid(*v)) {
        error = "--backend takes http://HOST:PORT or https://HOST:PORT";
        return std::nullopt;
      }
#else
      error = "--backend: this build has no backend client";
      return std::nullopt;
#endif
      o.backend = *v;
    } else if (a == "--packages") {
      auto* v = value("--packages");
      if (!v) return std::nullopt;
      o.packages = *v;
    } else if (a == "--scene") {
      auto* v = value("--scene");
      if (!v) return std::nullopt;
      o.scene = *v;
    } else if (a == "--script") {
      auto* v = value("--script");
      if (!v) return std::nullopt;
      o.script = *v;
    } else if (a == "--data") {
      auto* v = value("--data");
      if (!v) return std::nullopt;
      o.data = *v;
    } else if (a == "--frames") {
      auto* v = value("--frames");
      if (!v) return std::nullopt;
      int n = 0;
      auto r = std::from_chars(v->data(), v->data() + v->size(), n);
      // from_chars stops at the first character that does not fit, so the end pointer must be
      // checked too: "12x" parses as 12 but ends before the x and is refused. Empty text and
      // numbers too large for an int come back as an error code.
      if (r.ec != std::errc() || r.ptr != v->data() + v->size() || n < 0) {
        error = "--frames takes a whole number >= 0";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--size") {
      auto* v = value("--size");
      if (!v) return std::nullopt;
      auto x = v->find('x');
      int w = 0, h = 0;
      // The first x splits the text: "1280x720" has it at index 4, giving 1280 from the four
      // characters before it and 720 from those after it. Zero and negative sizes are refused.
      if (x == std::string::npos ||
          std::from_chars(v->data(), v->data() + x, w).ec != std::errc() ||
          std::from_chars(v->data() + x + 1, v->data() + v->size(), h).ec != std::errc() || w <= 0 || h <= 0) {
        error = "--size takes WIDTHxHEIGHT";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--render-outfit") {
      auto* v = value("--render-outfit");
      if (!v) return std::nullopt;
      o.renderOutfit = *v;
    } else if (a == "--out") {
      auto* v = value("--out");
      if (!v) return std::nullopt;
      o.out = *v;
    } else if (a.rfind("dressup://", 0) == 0) {
      // A shared look opened from a link; the code itself is checked when it is worn, so a
      // bad one says why on the screen instead of refusing to start.
      if (a.rfind("dressup://outfit/", 0) != 0) {
        // Only the first 64 characters of the link are quoted, which keeps the message short.
        error = "unknown link '" + a.substr(0, 64) + "': the game opens dressup://outfit/CODE";
        return std::nullopt;
      }
      if (!o.outfitLink.empty()) {
        error = "only one dressup://outfit/ link at a time";
        return std::nullopt;
      }
      o.outfitLink = a;
    } else {
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  if (!o.renderOutfit.empty() || !o.out.empty()) {
    if (o.renderOutfit.empty() || o.out.empty()) {
      error = "--render-outfit OUTFIT and --out FILE go together";
      return std::nullopt;
    }
    // frames is an optional, so even "--frames 0" counts as given and is refused here.
    if (!o.script.empty() || o.frames) {
      error = "--render-outfit draws one picture: no --script or --frames with it";
      return std::nullopt;
    }
    o.headless = true;  // a picture, not a window
  }
  return o;
}

}  // namespace dressup
