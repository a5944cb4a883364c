/*
 * Draws a label as one textured quad and reports the size it would like to have. Shaping and
 * measuring are cached separately: setters mark the caches dirty, and the work is done when
 * AddQuads or GetPreferredSize next asks. Text and style changes spoil both caches, while a new
 * colour or rectangle spoils only the shaped texture.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/draw_list.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Text::Text() {
  // Written without going through OnColorChanged, so the style needs its own copy.
  color_ = {0.196f, 0.196f, 0.196f, 1};  // dark grey on the usual light panels
  style_.color = color_;
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  cut_.clear();
  if (text_.size() > kMaxShapedBytes) {
    // text_[n] is the first byte left out. If it continues a UTF-8 character, the cut moves back
    // to that character's first byte, dropping it whole. text_ itself keeps the full string.
    std::size_t n = kMaxShapedBytes;
    while (n > 0 && (static_cast<unsigned char>(text_[n]) & 0xC0) == 0x80) --n;  // whole code points
    cut_ = text_.substr(0, n);
    Log::Warning(gameObject().name() + ": text of " + std::to_string(text_.size()) + " bytes is drawn cut to " +
                 std::to_string(n));
  }
  StyleChanged();
}

const std::string& Text::ShapedSource() { return cut_.empty() ? text_ : cut_; }

void Text::SetFont(Font* f) {
  // The IsSet test matters when get() returns null for a handle that is still set:
  // SetFont(nullptr) then goes on to clear it.
  if (style_.font.get() == f && style_.font.IsSet() == (f != nullptr)) return;
  style_.font = f;
  StyleChanged();
}
void Text::SetFontSize(int size) {
  size = std::clamp(size, 1, 500);
  if (size == style_.fontSize) return;
  style_.fontSize = size;
  StyleChanged();
}
void Text::SetAlignment(TextAnchor a) {
  if (a == style_.alignment) return;
  style_.alignment = a;
  StyleChanged();
}
void Text::SetWrapping(bool on) {
  if (on == style_.wrap) return;
  style_.wrap = on;
  StyleChanged();
}
void Text::SetRichText(bool on) {
  if (on == style_.richText) return;
  style_.richText = on;
  StyleChanged();
}
void Text::OnColorChanged() {
  style_.color = color_;  // colours are baked into the shaped texture
  // Colour does not affect size, so measuring and layout are left alone.
  shapeDirty_ = true;
}

void Text::StyleChanged() {
  shapeDirty_ = true;
  measureDirty_ = true;
  SetLayoutDirty();
}

void Text::OnRectChanged() {
  Rect r = rect_->rect();
  Vector2 box{r.width, r.height};
  const float scale = rect_->worldScale();
  const bool mirrored = rect_->mirrored();
  // A label that only moves keeps its shaped texture, since position is added in AddQuads.
  if (box == box_ && scale == pixelScale_ && mirrored == mirrored_) return;
  box_ = box;
  pixelScale_ = scale;
  mirrored_ = mirrored;
  shapeDirty_ = true;
}

namespace {
// Relies on anchors numbered in rows of three: 3 becomes 5, 5 becomes 3, and the middle column
// stays.
TextAnchor MirrorAnchor(TextAnchor a) {
  int i = static_cast<int>(a);
  int column = i % 3;
  return column == 1 ? a : static_cast<TextAnchor>(i - column + (2 - column));
}
}  // namespace

std::shared_ptr<const ShapedText> Text::Shaped() {
  if (shapeDirty_ || !shaped_) {
    // A negative width is taken to mean that no rectangle has been read yet.
    if (rect_ && box_.x < 0) OnRectChanged();
    TextStyle s = style_;
    // Shaped in screen pixels: the label's units times the canvas scale.
    const float k = pixelScale_;
    // A size of 14 at scale 1.5 is shaped at 21, which keeps the glyphs sharp instead of
    // stretching them.
    s.fontSize = std::clamp(static_cast<int>(std::lround(style_.fontSize * k)), 1, 500);
    s.boxWidth = s.wrap ? std::max(0.0f, box_.x * k) : 0;
    s.boxHeight = std::max(0.0f, box_.y * k);
    if (mirrored_) s.alignment = MirrorAnchor(s.alignment);
    shaped_ = TextLayout::Shape(ShapedSource(), s);
    shapeDirty_ = false;
  }
  return shaped_;
}

Vector2 Text::GetPreferredSize() {
  if (measureDirty_) {
    TextStyle s = style_;
    // Measured without a box and at the unscaled font size, so the answer does not depend on the
    // rectangle that layout may derive from it.
    s.boxWidth = s.boxHeight = 0;
    preferred_ = TextLayout::Measure(ShapedSource(), s);
    measureDirty_ = false;
  }
  return preferred_;
}

void Text::AddQuads(DrawList& out, const UiDrawContext& ctx) {
  if (!rect_ || text_.empty()) return;
  const auto& shaped = *Shaped();
  if (!shaped.texture || shaped.width <= 0) return;
  const Rect wr = rect_->worldRect();
  DrawQuad q;
  q.rect = {wr.x + shaped.offset.x, wr.y + shaped.offset.y, shaped.width, shaped.height};
  if (ctx.clipped) {
    const Rect& c = ctx.clip;
    // A quad that merely touches the clip edge shows nothing and is skipped.
    if (q.rect.x >= c.xMax() || q.rect.xMax() <= c.x || q.rect.y >= c.yMax() || q.rect.yMax() <= c.y) return;
    q.clip = c;
  }
  q.texture = shaped.texture.get();
  // Only tint and group alpha go here; the text colour is already in the texture, so adding it
  // would apply it twice.
  q.color = {tint_.r, tint_.g, tint_.b, tint_.a * ctx.alpha};
  q.rotationDegrees = rect_->worldRotation();
  out.Add(q);
}

void Text::Reflect(TypeBuilder<Text>& t) {
  // Properties write through their setters, so values set by reflection mark the caches dirty too.
  t.Property("text", &Text::text, &Text::SetText, true)
      .Property("font", &Text::font, &Text::SetFont, true)
      .Property("fontSize", &Text::fontSize, &Text::SetFontSize, true)
      .Property("alignment", &Text::alignment, &Text::SetAlignment, true)
      .Property("wrapping", &Text::wrapping, &Text::SetWrapping, true)
      .Property("richText", &Text::richText, &Text::SetRichText, true)
      .Method("SetText", &Text::SetText)
      .Method("GetText", &Text::text);
}

}  // namespace engine
