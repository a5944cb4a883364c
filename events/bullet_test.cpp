// The bullet grammar, case by case.
#include "events/bullet.h"

#include <gtest/gtest.h>

#include "events/game_manager.h"

namespace Loom::GMES {
namespace {

using Parts = std::vector<std::string>;

// An empty `parts` list and a list holding one empty string are different results: "'unclosed
// name" must give the first and "" the second.
struct Case {
  const char* bullet;
  Parts parts;
};

class BulletGrammar : public ::testing::TestWithParam<Case> {};

TEST_P(BulletGrammar, Parses) {
  const Case& c = GetParam();
  EXPECT_EQ(ParseBulletText(c.bullet), c.parts) << "bullet: [" << c.bullet << "]";
  // The hub's static entry point must follow the same table as the free function it forwards to.
  EXPECT_EQ(GameManager::ParseBullet(c.bullet), c.parts);
}

// Each unquoted space ends a part, so "A  B" has an empty middle part, while a tab is ordinary
// text. Quotes join with the text around them: "ab'c d'e" is the single part "abc de". A quote
// that never closes loses its part but keeps the finished ones before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BulletGrammar,
    ::testing::Values(
        Case{"Game/Start", {"Game/Start"}},
        Case{"MessageBoxSuccess 'Product added to market' 'Main'",
             {"MessageBoxSuccess", "Product added to market", "Main"}},
        Case{"A  B", {"A", "", "B"}},
        Case{"A ", {"A", ""}},
        Case{" A", {"", "A"}},
        Case{"", {""}},
        Case{" ", {"", ""}},
        Case{"say 'a b' c", {"say", "a b", "c"}},
        Case{"say \"a b\" c", {"say", "a b", "c"}},
        Case{"say 'he said \"hi\"'", {"say", "he said \"hi\""}},
        Case{"say \"it's\"", {"say", "it's"}},
        Case{"ab'c d'e", {"abc de"}},
        Case{"x '' y", {"x", "", "y"}},
        Case{"x 'open never closes", {"x"}},
        Case{"'unclosed name", {}},
        Case{"Language/Set 3", {"Language/Set", "3"}},
        Case{"Shop/Open 3 red", {"Shop/Open", "3", "red"}},
        Case{"a\tb", {"a\tb"}},
        Case{"q 'a''b'", {"q", "ab"}},
        Case{"q \"a\"'b'", {"q", "ab"}}));

// Going from four parts to two, then to one, would expose leftovers of a longer earlier bullet.
TEST(BulletGrammarBuffer, ReusedBufferGivesTheSameResult) {
  std::vector<std::string> buf;
  ParseBulletInto("one two three four", buf);
  ParseBulletInto("x 'y z'", buf);
  EXPECT_EQ(buf, (Parts{"x", "y z"}));
  ParseBulletInto("", buf);
  EXPECT_EQ(buf, (Parts{""}));
}

}  // namespace
}  // namespace Loom::GMES
