#include "app/script.h"

#include <gtest/gtest.h>

namespace dressup {
namespace {

TEST(Script, LinesAndFirstTokens) {
  auto lines = ParseScript("# c\n\n  frames 3\r\ncall \"My Obj\" Counter.Add 1\nquit");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].number, 3);
  EXPECT_EQ(lines[0].command, "frames");
  EXPECT_EQ(lines[0].args, "3");
  EXPECT_EQ(lines[1].args, "\"My Obj\" Counter.Add 1");
  auto [path, rest] = SplitFirstToken(lines[1].args);
  EXPECT_EQ(path, "My Obj");
  EXPECT_EQ(rest, "Counter.Add 1");
  EXPECT_EQ(lines[2].command, "quit");
  EXPECT_THROW(SplitFirstToken("\"open"), ScriptError);
}

}  // namespace
}  // namespace dressup
