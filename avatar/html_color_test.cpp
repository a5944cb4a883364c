/*
 * Checks writing, reading and rejecting colour texts separately, with expected channels given as
 * fractions of 255.
 */
#include "avatar/html_color.h"

#include <gtest/gtest.h>

namespace Loom::Avatar {
namespace {

TEST(HtmlColor, WritesUpperCaseRGBA) {
  EXPECT_EQ(ToHtmlStringRGBA({1, 0, 0, 1}), "#FF0000FF");
  EXPECT_EQ(ToHtmlStringRGBA({0, 0.5f, 1, 0}), "#0080FF00");
  EXPECT_EQ(ToHtmlStringRGBA({2, -1, 0, 1}), "#FF0000FF");
}

TEST(HtmlColor, ReadsTheHashForms) {
  struct Case { const char* text; engine::Color want; };
  for (const Case& c : {Case{"#FF0000FF", {1, 0, 0, 1}}, Case{"#00ff0080", {0, 1, 0, 128 / 255.0f}},
                        Case{"#0000FF", {0, 0, 1, 1}}, Case{"#F00", {1, 0, 0, 1}}, Case{"#F008", {1, 0, 0, 0x88 / 255.0f}},
                        Case{"red", {1, 0, 0, 1}}}) {
    auto got = ParseHtmlColor(c.text);
    ASSERT_TRUE(got) << c.text;
    // The tolerance is far below one channel step (1/255, about 0.004), so a value off by one
    // still fails.
    EXPECT_NEAR(got->r, c.want.r, 1e-4) << c.text;
    EXPECT_NEAR(got->g, c.want.g, 1e-4) << c.text;
    EXPECT_NEAR(got->b, c.want.b, 1e-4) << c.text;
    EXPECT_NEAR(got->a, c.want.a, 1e-4) << c.text;
  }
}

TEST(HtmlColor, RejectsOtherTexts) {
  // Covers wrong lengths, a non-hex digit, and texts without '#', which are tried as names and
  // match none.
  for (const char* t : {"", "#", "#12345", "#GG0000FF", "FF0000FF", "#FF0000FF00", "pink!"})
    EXPECT_FALSE(ParseHtmlColor(t)) << t;
}

}  // namespace
}  // namespace Loom::Avatar
