#include "lang/key_matcher.h"

#include <gtest/gtest.h>

#include <random>

#include "lang/dil_table.h"

namespace Loom::DIL {
namespace {

TEST(KeyMatcherTest, FirstRowInTableOrderWins) {
  std::vector<std::string_view> keys = {"Play again", "again", "Play", "", "he"};
  KeyMatcher m(keys);
  EXPECT_EQ(m.FirstMatch("Play again"), 0);
  EXPECT_EQ(m.FirstMatch("Try again"), 1);
  EXPECT_EQ(m.FirstMatch("Play"), 2);
  EXPECT_EQ(m.FirstMatch("the end"), 4);
  EXPECT_EQ(m.FirstMatch("nothing"), -1);  // the empty key never matches
  EXPECT_EQ(KeyMatcher().FirstMatch("x"), -1);
}

TEST(KeyMatcherTest, LongestKeyFirstTranslation) {
  DilTable t({{"Play", "Oyna"}, {"Play again", "Tekrar oyna"}, {"Coins", "Altın"}});
  const int row = t.Match("Play again");
  ASSERT_GE(row, 0);
  EXPECT_EQ(t.Parse("Play again", row, 1, false), "Tekrar oyna");
  const int coins = t.Match("Coins: 10");
  EXPECT_EQ(t.Parse("Coins: 10", coins, 1, false), "Altın: 10");
  EXPECT_EQ(t.Parse("Coins Coins", coins, 5, false), "Coins Coins");  // no such column
}

// A row covers a text when its key leaves no letter behind; what is left may be digits, spaces,
// signs and punctuation of any script.
TEST(KeyMatcherTest, ARowCoversATextWhenItsKeyLeavesNoLetter) {
  DilTable t({{"Play", "Oyna"}, {"Day", "G\u00fcn"}, {"Loading", "Y\u00fckleniyor"}, {"Style points", "Stil puan\u0131"}});
  struct Case {
    const char* text;
    bool covered;
  };
  const Case cases[] = {
      {"Play", true},
      {"Day 7", true},
      {"Play, Play!", true},
      {"Loading\u2026", true},          // an ellipsis is not a letter
      {"Style points \u2764\ufe0f", true},  // nor a heart with its variation selector
      {"Players with the most style points.", false},
      {"Playing Dress Up", false},
      {"Day caf\u00e9", false},         // an accented letter is a letter
      {"Play \u0645\u0631\u062d\u0628\u0627", false},  // so is Arabic
  };
  for (const Case& c : cases) {
    const int row = t.Match(c.text);
    ASSERT_GE(row, 0) << c.text;
    EXPECT_EQ(t.Covers(c.text, row), c.covered) << c.text;
  }
  EXPECT_FALSE(t.Covers("Play", -1));
  EXPECT_FALSE(t.Covers("Play", 99));
}

// Key length is counted in characters (as the game counts text lengths), not in UTF-8 bytes:
// a five-letter key goes before a three-letter one written with two-byte letters.
TEST(KeyMatcherTest, KeysAreSortedByCharacterLength) {
  DilTable t({{"\xC3\xA7\xC3\xA7\xC3\xA7", "three"}, {"ab\xC3\xA7\xC3\xA7", "four"}, {"abcde", "five"}});
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t.rows()[0][1], "five");
  EXPECT_EQ(t.rows()[1][1], "four");
  EXPECT_EQ(t.rows()[2][1], "three");
  const std::string text = "abcde \xC3\xA7\xC3\xA7\xC3\xA7";
  EXPECT_EQ(t.Parse(text, t.Match(text), 1, false), "five \xC3\xA7\xC3\xA7\xC3\xA7");
}

// Random keys drawn from a small alphabet overlap and nest a lot: the automaton must give the
// row-by-row answer on every text.
TEST(KeyMatcherTest, AgreesWithTheRowByRowScan) {
  std::mt19937 rng(7);
  auto word = [&](int maxLen) {
    std::string s;
    const int n = 1 + static_cast<int>(rng() % maxLen);
    for (int i = 0; i < n; ++i) s += "abc\xC3\xA7"[rng() % 5];
    return s;
  };
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> store;
    for (int i = 0; i < 200; ++i) store.push_back(word(6));
    std::vector<std::string_view> keys(store.begin(), store.end());
    KeyMatcher m(keys);
    for (int i = 0; i < 500; ++i) {
      const std::string text = word(12);
      ASSERT_EQ(m.FirstMatch(text), KeyMatcher::FirstMatchNaive(keys, text)) << text;
    }
  }
}

}  // namespace
}  // namespace Loom::DIL
