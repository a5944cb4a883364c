// The dressup executable as a designer or a test uses it: scenes, scripts, exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/runner.h"
#include "engine/assets/scene_loader.h"
#include "engine/testing/game_process.h"

namespace {

namespace fs = std::filesystem;

using RunResult = engine::testing::GameRun;

// Runs the real executable and returns its exit code and output. The process id in the folder name
// and the counter in the file name keep script files apart, both between test processes and
// between calls. An empty script means that the command line alone is under test.
RunResult RunGame(const std::string& args, const std::string& script = {}) {
  static int n = 0;
  fs::path dir = fs::temp_directory_path() / ("dressup-runner-" + std::to_string(getpid()));
  if (script.empty()) return engine::testing::RunGameProcess(std::string(DRESSUP_BINARY) + " --headless " + args);
  return engine::testing::RunGameScript(DRESSUP_BINARY, args, script, dir / ("s" + std::to_string(++n) + ".txt"));
}

// Adding the line end makes the match exact on the right, so "Counter value 5" is not satisfied by
// "Counter value 50". The start is not tied to the beginning of a line, and the order of lines is
// not checked.
bool Has(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

TEST(ShippedScenes, EverySceneAndTemplateUnderAssetsLoads) {
  // This test loads scenes in its own process, where no Run has registered the types.
  dressup::RegisterAllTypes();
  // Each problem becomes a failure of its own, so one run lists them all.
  for (const auto& f : engine::SceneLoader::ValidateAll()) ADD_FAILURE() << f;
}

TEST(Runner, DemoShowsLifecycleTimerRoutineAndEventList) {
  // 120 steps of 1/60 s make 2 s of game time. With the components' default values that covers
  // three ticks, done at 1.5 s, and four blinks, done at 1 s.
  auto r = RunGame("--scene demo --frames 120");
  EXPECT_EQ(r.code, 0) << r.out;
  for (const char* line : {"[info] Demo Awake", "[info] Demo OnEnable", "[info] Demo Start", "[info] tick 3",
                           "[info] blink 4 shown", "[info] blinking done", "[info] Counter value 10",
                           "[info] Lamp Awake", "[info] Demo OnDestroy"})
    EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;
  // Has ignores order, so the positions in the output are compared to show that Awake precedes
  // Start.
  EXPECT_LT(r.out.find("[info] Demo Awake"), r.out.find("[info] Demo Start"));
}

TEST(Runner, ScriptCommands) {
  // The counter goes from 0 to 5, then to 8 as 2.6 rounds to 3, and is then set to 40. With ticks
  // set to 1, the wait of 0.6 s outlasts the 0.5 s period, so the single tick fires onDone, which
  // adds 10.
  auto r = RunGame("--scene demo",
                   "# comments and blank lines are skipped\n\n"
                   "echo hello there\n"
                   "call Demo Counter.Add 5\n"
                   "call Demo Counter.Add 2.6\n"
                   "call Demo Counter.Get\n"
                   "set Demo/Ticker Ticker.ticks 1\n"
                   "set Demo Counter.value 40\n"
                   "call Demo/Lamp GameObject.SetActive true\n"
                   "wait 0.6\n"
                   "dump Demo/Ticker\n"
                   "find Counter\n"
                   "find LifecycleLogger\n"
                   "frames 2\n"
                   "quit\n"
                   "echo never\n");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "[echo] hello there")) << r.out;
  EXPECT_TRUE(Has(r.out, "[info] Counter value 5"));
  EXPECT_TRUE(Has(r.out, "[info] Counter value 8")) << "2.6 picks the float overload, rounded";
  EXPECT_TRUE(Has(r.out, "[result] 8"));
  EXPECT_TRUE(Has(r.out, "[info] Lamp Awake"));
  EXPECT_TRUE(Has(r.out, "[info] tick 1"));
  EXPECT_TRUE(Has(r.out, "[info] Counter value 50")) << "onDone after one tick adds 10 to 40";
  EXPECT_NE(r.out.find(R"([dump] {"name":"Ticker","path":"Demo/Ticker")"), std::string::npos) << r.out;
  // The fields appear in the order in which Ticker::Reflect lists them, so reordering them there
  // breaks this check.
  EXPECT_NE(r.out.find(R"("type":"dressup.Ticker","enabled":true,"period":0.5,"ticks":1,"count":1)"), std::string::npos)
      << r.out;
  // The line end in Has matters here: "[find] Demo/Lamp" cannot pass for "[find] Demo".
  EXPECT_TRUE(Has(r.out, "[find] Demo"));
  EXPECT_TRUE(Has(r.out, "[find] Demo/Lamp")) << "hidden or shown";
  EXPECT_TRUE(Has(r.out, "[find] Demo/Row2/Label"));
  // quit ends the script at once with exit code 0, and the line after it is not run.
  EXPECT_FALSE(Has(r.out, "[echo] never"));
}

TEST(Runner, BadInputExitsWithTwoAndSaysWhere) {
  struct Case {
    std::string args, script, expected;
  };
  const Case cases[] = {
      {"--scene demo", "echo ok\nexplode now\n", ".txt:2: unknown command 'explode'"},
      {"--scene demo", "frames many\n", ":1: frames takes a whole number >= 0"},
      {"--scene demo", "wait -1\n", ":1: wait takes seconds >= 0"},
      {"--scene demo", "call Nowhere Counter.Add 1\n", ":1: no object at path 'Nowhere'"},
      {"--scene demo", "call Demo Counter.Explode\n", ":1: unknown operation dressup.Counter.Explode"},
      {"--scene demo", "call Demo Counter.Add \"x\"\n", ":1: no overload of dressup.Counter.Add takes (string)"},
      {"--scene demo", "call Demo Counter.Add {oops\n", ":1: argument is not JSON"},
      {"--scene demo", "set Demo Counter.nothing 1\n", ":1: unknown field 'nothing' on dressup.Counter"},
      {"--scene demo", "set Demo Counter.value \"ten\"\n", ":1: expected a whole number"},
      {"--scene demo", "dump Demo/Nope\n", ":1: no object at path 'Demo/Nope'"},
      {"--scene demo", "find Ghost\n", ":1: unknown type 'Ghost'"},
      {"--scene demo", "call Demo NoSuchType.Go\n", ":1: unknown type 'NoSuchType'"},
      {"--scene no-such-scene", "", "cannot read the scene file"},
      {"--scene demo --frames x", "", "--frames takes a whole number"},
      {"--bogus", "", "unknown argument '--bogus'"},
      {"--backend ftp://example", "", "--backend takes http://HOST:PORT or https://HOST:PORT"},
      {"--backend http://", "", "--backend takes http://HOST:PORT"},
      {"--backend", "", "--backend needs a value"},
      {"--clock 2026-02-30", "", "--clock takes a local date and time"},
      {"--ads sometimes", "", "--ads takes fill or no-fill"},
      {"dressup://shop/x", "", "unknown link 'dressup://shop/x': the game opens dressup://outfit/CODE"},
      {"dressup://outfit/AaUF3xs dressup://outfit/AaUF3xs", "", "only one dressup://outfit/ link at a time"},
  };
  for (const auto& c : cases) {
    // All cases share the same checks, so the trace names the one that failed.
    SCOPED_TRACE(c.script.empty() ? c.args : c.script);
    auto r = RunGame(c.args, c.script);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    // A sanitizer report in the output fails the case even when the exit code and the message are
    // right.
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
  }
}


// The console can fire any bullet, purchases included: the shipped game has none unless the
// developer flag asks for it.
TEST(Runner, ConsoleOnlyWithTheDeveloperFlag) {
  const std::string script =
      "frames 2\n"
      "key BackQuote\n"
      "find GMESCONSOLE\n"
      "quit\n";
  // A data folder of its own keeps these runs away from the player's saves. The runs share it, and
  // it is removed at the end.
  const std::string data = " --data " + (fs::temp_directory_path() / ("dressup-console-" + std::to_string(getpid()))).string();
  for (const char* scene : {"dressup", "demo"}) {
    auto off = RunGame(std::string("--scene ") + scene + data, script);
    EXPECT_EQ(off.code, 0) << off.out;
    // GMESCONSOLE must still be a known class, since find stops with code 2 on an unknown one; the
    // expected result is that no object carries it.
    EXPECT_EQ(off.out.find("[find] "), std::string::npos) << scene << "\n" << off.out;
    EXPECT_TRUE(Has(off.out, "[info] GameManager console is off (start the game with --console to use it)")) << off.out;

    auto on = RunGame(std::string("--console --scene ") + scene + data,
                      "frames 2\nkey BackQuote\nfind GMESCONSOLE\ndump ConsoleCanvas/Console\nquit\n");
    EXPECT_EQ(on.code, 0) << on.out;
    EXPECT_TRUE(Has(on.out, "[find] ConsoleCanvas")) << scene << "\n" << on.out;
    // Finding the object is not enough: the dump shows that the key press left the console active.
    EXPECT_NE(on.out.find(R"("name":"Console","path":"ConsoleCanvas/Console","activeSelf":true)"), std::string::npos) << on.out;
  }
  fs::remove_all(fs::temp_directory_path() / ("dressup-console-" + std::to_string(getpid())));
}

}  // namespace

// A shared look opened from its link: worn on the dress-up screen, copied back through the
// clipboard, and a link to garbage only refused on the screen (the game still starts).
TEST(Runner, OutfitLinkOnTheCommandLineAndTheClipboard) {
  // Body Woman3, Top TopTee, Hair_color #FF0000FF, built from docs/outfit-code.md.
  const std::string code = "AQAGV29tYW4zEQZUb3BUZWWF_wAA__Q0km8";
  // The three frames give the screen time to put on the linked outfit before its code is copied.
  // The clipboard is then overwritten with text that PasteCode has to refuse.
  auto r = RunGame("--scene dressup dressup://outfit/" + code,
                   "frames 3\n"
                   "call /Canvas/Right/OutfitCodes OutfitCodeBox.CopyCode\n"
                   "print-clipboard\n"
                   "clipboard   not a code\n"
                   "print-clipboard\n"
                   "call /Canvas/Right/OutfitCodes OutfitCodeBox.PasteCode\n"
                   "quit\n");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "[info] Outfit code imported: " + code)) << r.out;
  EXPECT_TRUE(Has(r.out, "[clipboard] " + code)) << r.out;
  EXPECT_TRUE(Has(r.out, "[clipboard]   not a code")) << r.out;  // verbatim after the one space
  // The 12 characters are the ten of "not a code" plus the two leading spaces that were kept, so
  // the refusal counts the text as it was pasted.
  EXPECT_TRUE(Has(r.out, "[warning] OutfitCodeBox: outfit code refused (12 characters): This is not an outfit code"))
      << r.out;

  // ParseOptions checks only the front part of the link, so this one passes and the run ends with
  // 0; the complaint comes later, when the code is read.
  auto bad = RunGame("--scene dressup --frames 3 dressup://outfit/AjwMjqE");
  EXPECT_EQ(bad.code, 0) << bad.out;
  EXPECT_NE(bad.out.find("This outfit code comes from a newer version of the game"), std::string::npos) << bad.out;
}
