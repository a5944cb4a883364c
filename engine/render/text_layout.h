// Text shaping and layout for labels: UTF-8 text with rich-text markup (<color=name>,
// <color=#RRGGBB[AA]>, <i>), a font, a size, a colour, an alignment and wrapping inside a
// box. Shaping goes through SDL2_ttf's HarfBuzz path (Arabic letters join, right-to-left
// runs are ordered). The result is an RGBA texture the label draws as one quad.
//
// Shaping costs; labels keep the ShapedText and shape again only when an input changes.
// Shape() also keeps the most recent results in a bounded cache keyed by (text, style), so
// a label that asks every frame re-shapes nothing and allocates nothing.
//
// Colours are baked into the texture (the style's colour, and markup colours over it), so
// the texture is drawn with a white tint (or white with the label's alpha).
// Bidirectional order comes from FriBidi (paragraph direction from the first strong letter);
// each run is shaped by HarfBuzz with its own script and direction. Arabic runs use the
// label's font when it has the glyphs, else Font::Arabic().
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextStyle {
  Handle<Font> font;  // none: Font::Default()
  int fontSize = 14;
  Color color{0, 0, 0, 1};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool richText = true;
  float boxWidth = 0;   // wrapping width in pixels (0: no wrapping)
  float boxHeight = 0;  // used for vertical alignment
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct ShapedText {
  std::shared_ptr<Texture> texture;  // the rendered text, tight around the glyphs' lines
  float width = 0, height = 0;       // pixels
  Vector2 offset;                    // where the texture's bottom-left goes inside the box
  int lineCount = 0;
  // The code points as drawn, left to right, lines separated by U+000A. Arabic letters are
  // given as their Unicode presentation forms (U+FB50..U+FDFF, U+FE70..U+FEFF: isolated,
  // initial, medial, final, lam-alef ligatures), which is what the drawn glyphs show, and
  // mirrored brackets as mirrored; so a test can check joining and right-to-left order.
  std::u32string visualOrder;
};

class TextLayout {
 public:
  // Shapes and renders `text`. Never throws for bad text: invalid UTF-8 is drawn as U+FFFD.
  static std::shared_ptr<const ShapedText> Shape(const std::string& text, const TextStyle& style);
  // Size the text wants without a box (preferred sizes for layout).
  static Vector2 Measure(const std::string& text, const TextStyle& style);
  // How many shapings have run in this process (benchmarks check that a still frame does none).
  static std::uint64_t ShapeCount();

  // The cache of Shape results (least recently used go first when it is full).
  static constexpr std::size_t kCacheCapacity = 1024;
  static std::size_t CacheSize();
  static void ClearCache();
};

}  // namespace engine
