// Rich-text markup: colour names and hex forms, italics, nesting, and tags left as text.
#include "engine/render/rich_text.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct NamedCase {
  const char* name;
  Color color;
};

// Covers names, upper case, and hex forms with 3, 6 and 8 digits.
TEST(RichText, KnowsTheColoursLabelsUse) {
  const NamedCase cases[] = {
      {"cyan", {0, 1, 1, 1}},  {"orange", {1, 165 / 255.0f, 0, 1}},
      {"lime", {0, 1, 0, 1}},  {"red", {1, 0, 0, 1}},
      {"white", {1, 1, 1, 1}}, {"#FF000080", {1, 0, 0, 128 / 255.0f}},
      {"#0f0", {0, 1, 0, 1}},  {"#00FF00", {0, 1, 0, 1}},
      {"RED", {1, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    Color got;
    ASSERT_TRUE(ParseMarkupColor(c.name, got)) << c.name;
    // Exact equality holds because the expected values use the same division by 255.0f as the
    // parser.
    EXPECT_EQ(got, c.color) << c.name;
  }
  Color unused;
  EXPECT_FALSE(ParseMarkupColor("chartreuse-ish", unused));
  // Five digits fit none of the accepted hex lengths.
  EXPECT_FALSE(ParseMarkupColor("#12345", unused));
}

TEST(RichText, StylesEachCodePoint) {
  const Color base{0, 0, 0, 1};
  // The italic part sits inside the red one, so "c" must carry both, and "d" must return to the
  // base once both are closed.
  RichText rt = ParseRichText("a<color=red>b<i>c</i></color>d", base);
  ASSERT_EQ(rt.text, U"abcd");
  EXPECT_EQ(rt.styles[rt.style[0]].color, base);
  EXPECT_EQ(rt.styles[rt.style[1]].color, (Color{1, 0, 0, 1}));
  // Checks that italics do not leak back to the text before their tag.
  EXPECT_FALSE(rt.styles[rt.style[1]].italic);
  EXPECT_EQ(rt.styles[rt.style[2]].color, (Color{1, 0, 0, 1}));
  EXPECT_TRUE(rt.styles[rt.style[2]].italic);
  EXPECT_EQ(rt.styles[rt.style[3]].color, base);
}

TEST(RichText, UnknownOrUnbalancedTagsStayVisible) {
  const Color base{1, 1, 1, 1};
  // The misspelt tag opens nothing and the closing tag has nothing to close, so both remain.
  EXPECT_EQ(ParseRichText("<colour=red>x</i>", base).text, U"<colour=red>x</i>");
  EXPECT_EQ(ParseRichText("<color=nope>x", base).text, U"<color=nope>x");
  // The piece between the brackets is " b ", which is no tag.
  EXPECT_EQ(ParseRichText("a < b > c", base).text, U"a < b > c");
  EXPECT_EQ(ParseRichText("<i>x", base, /*markup=*/false).text, U"<i>x");
  // The byte 0xFF cannot occur in UTF-8, so it becomes one replacement character and the text
  // after it survives.
  EXPECT_EQ(ParseRichText("\xff"
                          "ok",
                          base)
                .text,
            U"\uFFFDok");
}

}  // namespace
}  // namespace engine
