#include "engine/render/font.h"

#include <filesystem>

namespace engine {

namespace {
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNaskhArabic = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf";

// Fonts owned by the render module for the whole process (never freed: labels keep
// pointing at them and Assets::Clear() must not touch them).
Font* MakeStatic(std::string name, std::string path) {
  auto* f = new Font;
  f->setName(std::move(name));
  f->path = std::move(path);
  return f;
}
}  // namespace

Font* Font::Default() {
  static Font* f = MakeStatic("DejaVuSans", kDejaVuSans);
  return f;
}

Font* Font::Arabic() {
  // DejaVu Sans has Arabic glyphs too, so it is the fallback when Noto is not installed.
  static Font* f = MakeStatic("NotoNaskhArabic", std::filesystem::exists(kNaskhArabic) ? kNaskhArabic : kDejaVuSans);
  return f;
}

std::unique_ptr<Font> Font::FromFile(std::string path, std::string name) {
  auto f = std::make_unique<Font>();
  f->setName(name.empty() ? std::filesystem::path(path).stem().string() : std::move(name));
  f->path = std::move(path);
  return f;
}

void Font::Reflect(TypeBuilder<Font>& t) { t.Field("path", &Font::path); }

}  // namespace engine
