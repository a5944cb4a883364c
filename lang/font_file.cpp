/*
 * Loads a font through a small JSON file that points at the real font file. RegisterFontFileLoader
 * installs LoadFontFile as a .json loader for engine::Font; the loader reads the file, checks its
 * type, resolves the path and builds the font from it.
 */
#include "lang/font_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/assets.h"
#include "engine/assets/json_fields.h"
#include "engine/log/log.h"
#include "engine/render/font.h"

namespace Loom::DIL {

namespace {

constexpr const char* kTypeName = "Loom.DIL.FontFile";

// Other data assets are JSON files too; only FontFile entries make a font, the rest are
// passed over without a word so the store tries its next candidate.
std::unique_ptr<engine::Object> LoadFontFile(const std::filesystem::path& file, std::string_view name) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream ss;
  ss << in.rdbuf();
  // Parsing here does not throw: malformed text comes back as a discarded value and is passed over
  // like a foreign file.
  const engine::Json doc = engine::Json::parse(ss.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return nullptr;
  const auto type = doc.find("type");
  if (type == doc.end() || !type->is_string() || type->get<std::string>() != kTypeName) return nullptr;
  const auto path = doc.find("path");
  if (path == doc.end() || !path->is_string() || path->get<std::string>().empty()) {
    engine::Log::Error("Assets: " + file.string() + ": a font file reference needs a \"path\" (text)");
    return nullptr;
  }
  std::filesystem::path target = path->get<std::string>();
  if (target.is_relative()) target = engine::Assets::Root() / target;
  std::error_code ec;
  // The error_code form does not throw, and a missing target only warns, so FromFile is still
  // called.
  if (!std::filesystem::is_regular_file(target, ec))
    engine::Log::Warning("Assets: font " + std::string(name) + " refers to " + target.string() +
                         ", which does not exist; its labels draw with the default font");
  // The font is named after the JSON file, not its target: Body.json gives Body.
  return engine::Font::FromFile(target.string(), file.stem().string());
}

}  // namespace

void RegisterFontFileLoader() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Assets::RegisterLoader(engine::TypeInfoOf<engine::Font>(), {".json"}, LoadFontFile);
}

}  // namespace Loom::DIL
