#include "app/script.h"

#include <gtest/gtest.h>

#include "app/runner.h"
#include "engine/core/scene.h"
#include "engine/platform/captured_log.h"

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

// A verbatim command gets the rest of its line as written: only the one space that ends the
// command word is taken off; leading and inner spaces and quotes stay.
TEST(Script, VerbatimCommandsGetTheRestOfTheLineAsWritten) {
  auto lines = ParseScript("fire   Game/Say 'a  b'  \n  echo   hi\nquit");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rest, "  Game/Say 'a  b'  ");
  EXPECT_EQ(lines[0].args, "Game/Say 'a  b'  ");
  EXPECT_EQ(lines[1].rest, "  hi");
  EXPECT_EQ(lines[2].rest, "");
  ScriptCommands c;
  std::vector<std::string> got;
  c.Add("plain", "plain X", [&](ScriptContext&, const std::string& a) { got.push_back(a); });
  c.Add("raw", "raw X", [&](ScriptContext&, const std::string& a) { got.push_back(a); }, /*verbatim=*/true);
  engine::Scene scene("script-test");
  ScriptContext ctx{scene, [](int) {}};
  for (const auto& l : ParseScript("plain   x  \nraw   x  ")) c.Run(ctx, l);
  EXPECT_EQ(got, (std::vector<std::string>{"x  ", "  x  "}));
}

#if DRESSUP_HAVE_EVENTS
TEST(Script, FireSendsTheLineVerbatim) {
  ScriptCommands c = AllCommands();
  engine::Scene scene("script-test");
  ScriptContext ctx{scene, [](int) {}};
  engine::CapturedLog log;
  // No event hub in this scene: the hub's complaint quotes the bullet it was given.
  c.Run(ctx, ParseScript("fire  Game/Start 'x'")[0]);
  EXPECT_TRUE(log.Has(engine::LogType::Error, {"fire events :  Game/Start 'x'"}));
}
#endif

}  // namespace
}  // namespace dressup
