// The demo screens as a player sees them: the headless runner draws the same pictures as the
// window, so a screenshot compared with a committed reference catches drawing and layout
// regressions; scripted clicks and typing go through the real pointer system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/register_types.h"
#include "engine/render/register_types.h"
#include "engine/render/texture.h"
#include "engine/testing/game_process.h"
#include "engine/testing/picture_compare.h"

namespace {

namespace fs = std::filesystem;

using RunResult = engine::testing::GameRun;

// The data folder has to exist before the run, because the script file is placed in it.
// Screenshots named without a folder also land there, which is where the picture test looks for
// shot.png.
RunResult RunGame(const std::string& args, const std::string& script, const fs::path& data) {
  fs::create_directories(data);
  return engine::testing::RunGameScript(DRESSUP_BINARY, args + " --data " + data.string(), script, data / "script.txt");
}

// A file that cannot be opened gives an empty vector, not an error, so a missing picture only
// shows up when the caller tries to decode it.
std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The process id keeps test runs going on at the same time out of each other's folders. Nothing is
// cleared here, so each test needs a name of its own.
fs::path DataDir(const std::string& name) {
  return fs::temp_directory_path() / ("dressup-screens-" + std::to_string(getpid())) / name;
}

TEST(Screens, DemoScreenMatchesTheReferencePicture) {
  engine::RegisterRenderTypes();
  const fs::path data = DataDir("shot");
  auto r = RunGame("--scene ui_demo", "frames 3\nscreenshot shot.png\n", data);
  ASSERT_EQ(r.code, 0) << r.out;
  const fs::path reference = fs::path(DRESSUP_SOURCE_DIR) / "tests/reference/ui_demo.png";
  // Setting the variable, to any value, replaces the reference before it is read below, so that
  // run compares the shot with itself.
  if (std::getenv("DRESSUP_UPDATE_REFERENCES")) fs::copy_file(data / "shot.png", reference, fs::copy_options::overwrite_existing);
  engine::Texture got, want;
  auto gotBytes = ReadBytes(data / "shot.png"), wantBytes = ReadBytes(reference);
  ASSERT_TRUE(got.LoadImage(gotBytes));
  ASSERT_TRUE(want.LoadImage(wantBytes)) << "missing reference " << reference;
  ASSERT_EQ(got.width(), want.width());
  ASSERT_EQ(got.height(), want.height());
  // Font hinting may move a pixel's value a little between library builds; layout or
  // colour mistakes move many pixels a lot.
  const std::size_t off = engine::testing::PixelsOff(got, want, 48);
  // Dividing by 4 turns channel values into pixels, and by 200 gives the 0.5% limit: a 1000 by 800
  // picture must have fewer than 4000 pixels off.
  EXPECT_LT(off, got.pixels().size() / 4 / 200) << off << " pixels differ (more than 0.5%)";
}

TEST(Screens, ClicksAndTypingGoThroughThePointerSystem) {
  const fs::path data = DataDir("input");
  auto r = RunGame("--scene ui_demo",
                   "frames 2\n"
                   "click UI/Button\n"
                   "frames 1\n"
                   "dump UI/Title\n"
                   "click UI/Toggle\n"
                   "frames 1\n"
                   "dump UI/Toggle\n"
                   "click UI/InputField\n"
                   "type Ada\n"
                   "key Return\n"
                   "dump UI/Title\n"
                   "drag UI/Slider/Handle UI/Slider/Fill\n"
                   "frames 1\n"
                   "click Nowhere\n",
                   data);
  EXPECT_EQ(r.code, 2) << "the last line names a missing object\n" << r.out;
  // The 14 is the position of "click Nowhere" in the script above, so adding or removing a line
  // there changes it.
  EXPECT_NE(r.out.find("script.txt:14: no object at path 'Nowhere'"), std::string::npos) << r.out;
  auto dumps = std::vector<std::string>();
  // The ++at steps past the current match, otherwise find would return it again forever.
  for (std::size_t at = 0; (at = r.out.find("[dump] ", at)) != std::string::npos; ++at)
    dumps.push_back(r.out.substr(at, r.out.find('\n', at) - at));
  // Checked with ASSERT because the indexing below needs all three: title, toggle, then title
  // again after typing.
  ASSERT_EQ(dumps.size(), 3u) << r.out;
  EXPECT_EQ(dumps[0].find("Dress-up screen demo"), std::string::npos) << "the button changed the title: " << dumps[0];
  EXPECT_NE(dumps[1].find("\"isOn\":false"), std::string::npos) << dumps[1];
  EXPECT_NE(dumps[2].find("Ada"), std::string::npos) << dumps[2];
}

}  // namespace
