// Text: a label. UTF-8 text with optional rich-text markup, a font asset (none: the default
// font), a size, a colour, an alignment inside its rectangle and wrapping at its width.
//
// Shaping costs, so the label keeps its ShapedText and shapes again only when the text, the
// style or the size of its box changes; a still frame re-shapes nothing. Texts longer than
// kMaxShapedBytes are cut there, with a warning, so a runaway string cannot stall a frame.
#pragma once

#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "engine/ui/graphic.h"

namespace engine {

class Text : public Graphic {
  DRESSUP_COMPONENT(Text, Graphic)

 public:
  static constexpr std::size_t kMaxShapedBytes = 16 * 1024;

  Text();

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  Font* font() const { return style_.font.get(); }
  void SetFont(Font* f);
  int fontSize() const { return style_.fontSize; }
  void SetFontSize(int size);
  TextAnchor alignment() const { return style_.alignment; }
  void SetAlignment(TextAnchor a);
  bool wrapping() const { return style_.wrap; }
  void SetWrapping(bool on);
  bool richText() const { return style_.richText; }
  void SetRichText(bool on);

  // The shaped result for the current box, shaping now if something changed.
  std::shared_ptr<const ShapedText> Shaped();

  void AddQuads(DrawList& out, const UiDrawContext& ctx) override;
  Vector2 GetPreferredSize() override;
  void OnRectChanged() override;

  static void Reflect(TypeBuilder<Text>& t);

 protected:
  void OnColorChanged() override;

 private:
  void StyleChanged();
  const std::string& ShapedSource();

  std::string text_;
  std::string cut_;  // text_ cut to kMaxShapedBytes, when it is longer
  TextStyle style_;
  Vector2 box_{-1, -1};
  float pixelScale_ = 1;   // canvas units to screen pixels: shapes at the size drawn
  bool mirrored_ = false;  // right-to-left layout: start/end alignments swap
  std::shared_ptr<const ShapedText> shaped_;
  Vector2 preferred_;
  bool shapeDirty_ = true;
  bool measureDirty_ = true;
};

}  // namespace engine
