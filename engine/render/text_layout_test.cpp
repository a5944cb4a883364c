// Text layout: Arabic joining and order, mixed scripts, markup colours, wrapping and
// alignment, the shaping cache, and a font file that is not there.
#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/platform/captured_log.h"

namespace engine {
namespace {

// Writes the text over a dark backdrop, scaled 2x, so a person can look at it.
void Save(const Texture& t, const std::string& path) {
  Texture view(t.width() * 2, t.height() * 2);
  for (int y = 0; y < view.height(); ++y)
    for (int x = 0; x < view.width(); ++x) {
      const Color c = t.GetPixel(x / 2, y / 2), bg{0.1f, 0.1f, 0.25f, 1};
      view.SetPixel(x, y,
                    {c.r * c.a + bg.r * (1 - c.a), c.g * c.a + bg.g * (1 - c.a), c.b * c.a + bg.b * (1 - c.a), 1});
    }
  const auto png = view.EncodeToPNG();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

bool IsPresentationForm(char32_t c) { return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC); }

TextStyle Big(Color c = {1, 1, 1, 1}) {
  TextStyle s;
  s.fontSize = 32;
  s.color = c;
  return s;
}

TEST(TextLayout, ArabicLabelIsJoinedAndRightToLeft) {
  // "مرحبا": meem initial, reh final, hah initial, beh medial, alef final; drawn right to left,
  // so the leftmost glyph is the last letter.
  auto shaped = TextLayout::Shape("مرحبا", Big());
  EXPECT_EQ(shaped->visualOrder, U"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3");
  // Lam followed by alef becomes the one lam-alef ligature: "سلام" draws as 3 glyphs.
  EXPECT_EQ(TextLayout::Shape("سلام", Big())->visualOrder, U"\uFEE1\uFEFC\uFEB3");
  ASSERT_TRUE(shaped->texture);
  EXPECT_FALSE(shaped->texture->empty());
  EXPECT_EQ(shaped->lineCount, 1);
  Save(*shaped->texture, "/tmp/render_text_arabic.png");
}

TEST(TextLayout, MixedArabicLatinAndDigitsKeepEachRunInItsOwnOrder) {
  auto shaped = TextLayout::Shape("مرحبا Hello 123 عالم!", Big());
  ASSERT_FALSE(shaped->texture->empty());
  const std::u32string& v = shaped->visualOrder;
  EXPECT_NE(v.find(U"Hello"), std::u32string::npos);
  EXPECT_NE(v.find(U"123"), std::u32string::npos);
  // An Arabic paragraph: the first word (مرحبا) is on the right, the last (عالم) on the left.
  const auto marhaba = v.find(U'\uFEE3'), alam = v.find(U'\uFECB');
  ASSERT_NE(marhaba, std::u32string::npos);
  ASSERT_NE(alam, std::u32string::npos);
  EXPECT_LT(alam, v.find(U"Hello"));
  EXPECT_GT(marhaba, v.find(U"Hello"));
  for (char32_t c : v)
    if (c >= 0x0600 && c <= 0x06FF) ADD_FAILURE() << "unshaped Arabic letter U+" << std::hex << static_cast<int>(c);
  Save(*shaped->texture, "/tmp/render_text_mixed.png");

  // Nothing fails on text that is not even valid UTF-8.
  EXPECT_FALSE(TextLayout::Shape("abc\xff\xfe", Big())->texture->empty());
}

TEST(TextLayout, PunctuationTheArabicFontLacksComesFromTheLatinFont) {
  // The language chooser's "العربية - AR": the Arabic font has no hyphen, so a hyphen drawn in
  // it would be an empty box as tall as a letter. Drawn by the Latin font it is a short dash.
  auto shaped = TextLayout::Shape("\u0628\u0628 - \u0628\u0628", Big());
  ASSERT_TRUE(shaped->texture && !shaped->texture->empty());
  const Texture& t = *shaped->texture;
  int top = t.height(), bottom = -1;
  for (int y = 0; y < t.height(); ++y)
    for (int x = t.width() * 2 / 5; x < t.width() * 3 / 5; ++x)
      if (t.GetPixel(x, y).a > 0.5f) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  Save(t, "/tmp/render_text_hyphen.png");
  ASSERT_GE(bottom, top) << "nothing drawn between the two words";
  EXPECT_LE(bottom - top + 1, 6) << "the sign between the words is as tall as a box";
}

TEST(TextLayout, LatinTextKeepsLogicalOrder) {
  auto shaped = TextLayout::Shape("Items: 5", Big());
  EXPECT_EQ(shaped->visualOrder, U"Items: 5");
  EXPECT_FALSE(IsPresentationForm(shaped->visualOrder[0]));
}

// The colour of the most saturated pixel in a column band of the texture.
Color StrongestIn(const Texture& t, int x0, int x1) {
  Color best{0, 0, 0, 0};
  float bestA = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = x0; x < x1; ++x) {
      Color c = t.GetPixel(x, y);
      if (c.a > bestA) bestA = c.a, best = c;
    }
  return best;
}

TEST(TextLayout, MarkupColoursTheRightGlyphs) {
  // Full blocks fill their cell, so each third of the texture is one solid colour.
  auto shaped =
      TextLayout::Shape("<color=red>█</color><color=cyan>█</color><color=#00FF00>█</color>", Big({0, 0, 0, 1}));
  const Texture& t = *shaped->texture;
  Save(t, "/tmp/render_text_colours.png");
  const int third = t.width() / 3;
  auto close = [](Color a, Color b) {
    return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
  };
  EXPECT_TRUE(close(StrongestIn(t, 2, third - 2), {1, 0, 0, 1}));
  EXPECT_TRUE(close(StrongestIn(t, third + 2, 2 * third - 2), {0, 1, 1, 1}));
  EXPECT_TRUE(close(StrongestIn(t, 2 * third + 2, t.width() - 2), {0, 1, 0, 1}));
  EXPECT_EQ(shaped->visualOrder, U"███");

  // Italics change the drawing, not the text.
  auto plain = TextLayout::Shape("Slanted", Big());
  auto italic = TextLayout::Shape("<i>Slanted</i>", Big());
  EXPECT_EQ(italic->visualOrder, plain->visualOrder);
  EXPECT_NE(italic->texture->pixels(), plain->texture->pixels());
}

TEST(TextLayout, WrapsInsideTheBoxAndAligns) {
  TextStyle s = Big();
  s.fontSize = 16;
  s.boxWidth = 120;
  s.boxHeight = 200;
  s.alignment = TextAnchor::UpperCenter;
  auto shaped = TextLayout::Shape("the quick brown fox jumps over the lazy dog", s);
  EXPECT_GT(shaped->lineCount, 2);
  EXPECT_LE(shaped->width, 120);
  EXPECT_FLOAT_EQ(shaped->offset.x, (120 - shaped->width) / 2);
  EXPECT_FLOAT_EQ(shaped->offset.y, 200 - shaped->height);
  Save(*shaped->texture, "/tmp/render_text_wrapped.png");

  s.wrap = false;
  EXPECT_EQ(TextLayout::Shape("the quick brown fox jumps over the lazy dog", s)->lineCount, 1);
  EXPECT_EQ(TextLayout::Shape("one\ntwo\n", s)->lineCount, 3);

  const Vector2 size = TextLayout::Measure("the quick brown fox", s);
  EXPECT_GT(size.x, 120);
  EXPECT_GT(size.y, 10);
}

TEST(TextLayout, SameTextAndStyleShapeOnce) {
  TextLayout::ClearCache();
  const auto before = TextLayout::ShapeCount();
  auto a = TextLayout::Shape("cached label", Big());
  auto b = TextLayout::Shape("cached label", Big());
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(TextLayout::ShapeCount(), before + 1);
  TextStyle other = Big();
  other.fontSize = 20;
  TextLayout::Shape("cached label", other);
  EXPECT_EQ(TextLayout::ShapeCount(), before + 2);
}

TEST(TextLayout, CacheStaysBounded) {
  TextLayout::ClearCache();
  TextStyle s;
  s.fontSize = 8;
  for (std::size_t i = 0; i < TextLayout::kCacheCapacity + 50; ++i) TextLayout::Shape("n" + std::to_string(i), s);
  EXPECT_EQ(TextLayout::CacheSize(), TextLayout::kCacheCapacity);
}

TEST(TextLayout, MissingFontFileWarnsAndDrawsWithTheDefault) {
  CapturedLog log;
  auto font = Font::FromFile("/nonexistent/fonts/Fancy.ttf");
  TextStyle s = Big();
  s.font = font.get();
  auto shaped = TextLayout::Shape("still readable", s);
  EXPECT_FALSE(shaped->texture->empty());
  EXPECT_TRUE(log.Has(LogType::Warning, {"/nonexistent/fonts/Fancy.ttf", "not found", "DejaVuSans"}));
  EXPECT_EQ(shaped->texture->pixels(), TextLayout::Shape("still readable", Big())->texture->pixels());
}

TEST(TextLayout, EmptyTextHasNoLines) {
  auto shaped = TextLayout::Shape("", Big());
  EXPECT_EQ(shaped->lineCount, 0);
  EXPECT_TRUE(shaped->texture->empty());
  EXPECT_EQ(shaped->width, 0);
}

}  // namespace
}  // namespace engine
