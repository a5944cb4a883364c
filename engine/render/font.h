// Font assets: a font file that text labels draw with. Identity matters (labels compare
// fonts), so a font is loaded once per name. A missing file gives a warning naming it, and
// the text falls back to the default font.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"  // DRESSUP_OBJECT
#include "engine/core/object.h"
#include "engine/reflect/registry.h"

namespace engine {

class Font : public Object {
  DRESSUP_OBJECT(Font, Object)

 public:
  std::string path;  // the font file

  // The default Latin font (DejaVu Sans) and one with Arabic glyphs.
  static Font* Default();
  static Font* Arabic();

  // A font asset for a file (the asset store's loader for .ttf/.otf). The file is opened
  // when text is first drawn with it; if it is missing then, a warning names it and the
  // text is drawn with the default font.
  static std::unique_ptr<Font> FromFile(std::string path, std::string name = {});

  static void Reflect(TypeBuilder<Font>& t);
};

}  // namespace engine
