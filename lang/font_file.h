// FontFile: a font that scenes name like a packaged .ttf although the file lives elsewhere
// (a system font such as Debian's Noto Naskh Arabic), so the repository carries a reference
// of a few bytes instead of a copy of the font.
//
// A data asset file assets/data/fonts/NAME.json holding {"type": "Loom.DIL.FontFile",
// "path": FILE} makes `{"asset": "NAME"}` resolve to an engine::Font for FILE wherever a font
// is wanted (FontConverter entries, Text.font). A relative FILE is taken from the assets
// folder. A missing file is reported when the font is loaded, naming it; the labels then draw
// with the default font, as for any missing font file.
#pragma once

#include <string>

#include "engine/assets/data_asset.h"

namespace Loom::DIL {

class FontFile : public engine::DataAsset {
  DRESSUP_OBJECT(FontFile, engine::DataAsset)

 public:
  std::string path;
  static void Reflect(engine::TypeBuilder<FontFile>& t) { t.Field("path", &FontFile::path); }
};

// Registers the font loader for FontFile references (once; RegisterLangTypes calls it).
void RegisterFontFileLoader();

}  // namespace Loom::DIL
