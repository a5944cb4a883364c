#include "lang/arabic_shaper.h"

#include <gtest/gtest.h>

namespace Loom::DIL {
namespace {

std::u32string Cps(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

TEST(ArabicShaperTest, JoinsLettersAndReversesThem) {
  // "سلام" (salam): seen, lam, alef, meem.
  const std::u32string shaped = Cps(ShapeRightToLeft("\u0633\u0644\u0627\u0645"));
  // Display order, left to right: meem (isolated: alef does not join forward), the lam-alef
  // ligature (final form, joined to seen), seen (initial).
  EXPECT_EQ(shaped, (std::u32string{0xFEE1, 0xFEFC, 0xFEB3}));
}

TEST(ArabicShaperTest, MixedSentenceKeepsLatinAndDigitsLeftToRight) {
  // "لديك 10 Coins" — "you have 10 Coins".
  const std::u32string shaped = Cps(ShapeRightToLeft("\u0644\u062F\u064A\u0643 10 Coins"));
  const std::u32string latin = U"Coins";
  const auto coins = shaped.find(latin);
  const auto ten = shaped.find(U"10");
  ASSERT_NE(coins, std::u32string::npos);
  ASSERT_NE(ten, std::u32string::npos);
  EXPECT_LT(coins, ten);  // right to left: the later words stand further left
  // The Arabic word comes last (rightmost), joined: kaf final, ya initial (dal does not join forward), dal final, lam initial.
  const std::u32string word = shaped.substr(shaped.size() - 4);
  EXPECT_EQ(word, (std::u32string{0xFEDA, 0xFEF3, 0xFEAA, 0xFEDF}));
  for (char32_t c : shaped) EXPECT_NE(c, 0xFEFFu);
}

TEST(ArabicShaperTest, LamAlefLeavesNoFiller) {
  const std::u32string shaped = Cps(ShapeRightToLeft("\u0644\u0627"));
  EXPECT_EQ(shaped, (std::u32string{0xFEFB}));
}

TEST(ArabicShaperTest, LinesAndBadBytes) {
  EXPECT_EQ(ShapeRightToLeft("ab\ncd"), "ab\ncd");
  EXPECT_EQ(ShapeRightToLeft(""), "");
  const std::string bad = ShapeRightToLeft("x\xFF");
  EXPECT_EQ(bad.size(), 4u);
  EXPECT_NE(bad.find("\xEF\xBF\xBD"), std::string::npos);
}

TEST(ArabicShaperTest, MarkRightToLeftStartsEveryLineOnce) {
  const std::string m = "\u200F";
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", m},
      {"abc", m + "abc"},
      {"\u0644\u0627 10", m + "\u0644\u0627 10"},
      {"a\nb", m + "a\n" + m + "b"},
      {"a\n", m + "a\n" + m},
      {m + "x\ny", m + "x\n" + m + "y"},  // already marked lines keep one mark
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkRightToLeft(c.in), c.out) << c.in;
    EXPECT_EQ(MarkRightToLeft(MarkRightToLeft(c.in)), c.out) << c.in;
  }
}

}  // namespace
}  // namespace Loom::DIL
