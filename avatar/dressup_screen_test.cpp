// The dress-up screen end to end: the built game, headless, follows a script of clicks
// (dress, colour, undo, redo, save to the cart, buy all); the outfit it logs, the cart, the
// saved inventory and the screenshot are checked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/texture.h"
#include "engine/testing/game_process.h"
#include "engine/testing/picture_compare.h"

namespace {

std::string RunGame(const std::string& cmd) { return engine::testing::RunGameProcess(cmd).out; }

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DressupScreen, DressUndoRedoSaveAndBuy) {
  const auto data = std::filesystem::temp_directory_path() / ("dressup_screen_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  const std::string out = RunGame(std::string("SDL_VIDEODRIVER=offscreen ") + DRESSUP_BINARY + " --headless --scene dressup --script " +
                              DRESSUP_SOURCE_DIR "/avatar/testdata/dressup_screen.script --data " + data.string());
  // The outfit after undo and redo holds both pieces and the skirt's colour.
  EXPECT_NE(out.find("\"Bottom\":\"BottomSkirt\""), std::string::npos) << out.substr(0, 4000);
  EXPECT_NE(out.find("\"Top\":\"TopBlouse\""), std::string::npos);
  EXPECT_NE(out.find("\"Bottom_color\":\"#"), std::string::npos);
  // Trying on what is not owned says what it costs.
  EXPECT_NE(out.find("[info] Banner MessageBoxWarning: Skirt costs 90 Coins\nPress Save to buy what you try on"),
            std::string::npos);
  // The cart lists the two unowned pieces in outfit order, by their display names, with their total.
  EXPECT_NE(out.find("Skirt  90 Coins\\nBlouse  100 Coins"), std::string::npos);
  EXPECT_NE(out.find("Total: 190 Coins"), std::string::npos);
  EXPECT_NE(out.find("GirlSaveController: everything worn is owned"), std::string::npos);
  EXPECT_NE(out.find("\"name\":\"SavedPanel\",\"path\":\"Canvas/SavedPanel\",\"activeSelf\":true"), std::string::npos);
  // The saved state holds the coins left.
  std::stringstream db;
  db << std::ifstream(data / "database.json").rdbuf();
  EXPECT_NE(db.str().find("\"count\":310.0"), std::string::npos);

  engine::Texture shot, reference;
  // scripts/update-screen-references rewrites the picture after a change of the screen's look.
  if (std::getenv("DRESSUP_UPDATE_REFERENCES"))
    std::filesystem::copy_file(data / "shot.png", DRESSUP_SOURCE_DIR "/avatar/testdata/dressup_reference.png",
                               std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(shot.LoadImage(ReadFile(data / "shot.png")));
  ASSERT_TRUE(reference.LoadImage(ReadFile(DRESSUP_SOURCE_DIR "/avatar/testdata/dressup_reference.png")));
  ASSERT_EQ(shot.width(), reference.width());
  ASSERT_EQ(shot.height(), reference.height());
  const std::size_t off = engine::testing::PixelsOff(shot, reference, 24);
  EXPECT_LT(off, shot.pixels().size() / 4 / 100) << "more than 1% of the pixels differ from the reference";

  // A restart with the same data folder: the bought pieces and the coins left are there.
  std::ofstream(data / "restart.script") << "frames 5\ndump Systems\n";
  const std::string again = RunGame(std::string("SDL_VIDEODRIVER=offscreen ") + DRESSUP_BINARY +
                                    " --headless --scene dressup --script " + (data / "restart.script").string() +
                                    " --data " + data.string());
  const auto contents = again.find("\"inventory:Inventory\":[");
  ASSERT_NE(contents, std::string::npos) << again.substr(0, 3000);
  const std::string inventory = again.substr(contents, again.find(']', contents) - contents);
  for (const char* held : {"\"Coin x310\"", "\"TopBlouse\"", "\"BottomSkirt\"", "\"TopTee\""})
    EXPECT_NE(inventory.find(held), std::string::npos) << held << " in " << inventory;
  std::filesystem::remove_all(data);
}

}  // namespace
