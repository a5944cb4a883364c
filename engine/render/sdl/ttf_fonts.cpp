/*
 * Opens font faces through SDL_ttf and keeps them in a map that is never emptied, so returned font
 * pointers stay valid between calls. A request starts the library if needed, looks up its key, and
 * on a miss opens the file or recurses once with the default font's path. Callers share the faces,
 * including any direction or script set on them.
 */
#include "engine/render/sdl/ttf_fonts.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "engine/log/log.h"
#include "engine/render/font.h"

namespace engine::sdl {

namespace {

bool EnsureTtf() {
  static bool ok = [] {
    if (TTF_Init() != 0) {
      Log::Error(std::string("SDL_ttf does not start: ") + TTF_GetError() + "; text is not drawn");
      return false;
    }
    return true;
  }();
  return ok;
}

using Key = std::tuple<std::string, int, bool, bool>;
std::map<Key, TtfFace>& Faces() {
  static auto* faces = new std::map<Key, TtfFace>;  // process lifetime, like the fonts
  return *faces;
}

TTF_Font* OpenExact(const std::string& path, int size, bool italic, bool bold) {
  TTF_Font* f = TTF_OpenFont(path.c_str(), size);
  if (!f) return nullptr;
  int style = (italic ? TTF_STYLE_ITALIC : 0) | (bold ? TTF_STYLE_BOLD : 0);
  if (style) TTF_SetFontStyle(f, style);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  return f;
}

}  // namespace

TtfFace OpenTtf(const std::string& path, int size, bool italic, bool bold) {
  if (!EnsureTtf()) return {};
  // Clamped before the key is built, so sizes 0 and 1 share one entry.
  size = std::max(1, size);
  Key key{path, size, italic, bold};
  auto& faces = Faces();
  if (auto it = faces.find(key); it != faces.end()) return it->second;

  TtfFace face;
  face.font = path.empty() ? nullptr : OpenExact(path, size, italic, bold);
  if (!face.font) {
    static std::set<std::string> reported;
    const std::string& fallback = Font::Default()->path;
    // Keyed by path alone, so a bad file asked for at five sizes warns once.
    if (reported.insert(path).second) {
      const bool missing = !path.empty() && !std::filesystem::exists(path);
      Log::Warning("Font file '" + path + "' " +
                   (missing ? "not found" : std::string("does not open (") + TTF_GetError() + ")") +
                   "; drawing with the default font " + Font::Default()->name() + " ('" + fallback + "')");
    }
    // This test ends the recursion: the default font failing has nothing further to try.
    if (path != fallback) {
      face = OpenTtf(fallback, size, italic, bold);
      face.isFallback = true;
    } else {
      Log::Error("The default font '" + fallback + "' does not open; text is not drawn (install fonts-dejavu-core)");
    }
  }
  // Failures are stored too, so the same request does not touch the disk again.
  faces.emplace(key, face);
  return face;
}

bool TtfHasHarfBuzz() {
  // Setting a direction fails in an SDL_ttf built without HarfBuzz, which makes it a usable probe.
  static bool has = [] {
    TtfFace f = OpenTtf(Font::Default()->path, 12, false, false);
    return f.font && TTF_SetFontDirection(f.font, TTF_DIRECTION_LTR) == 0;
  }();
  return has;
}

}  // namespace engine::sdl
