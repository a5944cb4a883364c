// The demo screen in Arabic as a player gets there: the built game runs headless, the
// language is chosen through the dropdown (its list opened and a row clicked), and the
// dumped labels and the screenshot show the translation and the swapped font.
#include <gtest/gtest.h>

#include "engine/testing/game_process.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using RunResult = engine::testing::GameRun;

#ifdef DRESSUP_BINARY
RunResult RunGame(const std::string& script, const fs::path& data) {
  fs::create_directories(data);
  return engine::testing::RunGameScript(DRESSUP_BINARY, "--scene demo --data " + data.string(), script,
                                        data / "script.txt");
}

// The "[dump] {...}" line printed for `path`.
std::string DumpOf(const std::string& out, const std::string& path) {
  const std::string marker = "\"path\":\"" + path + "\"";
  std::size_t at = 0;
  while ((at = out.find("[dump] ", at)) != std::string::npos) {
    const std::size_t end = out.find('\n', at);
    std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.find(marker) != std::string::npos) return line;
    at = end;
  }
  return {};
}
#endif

TEST(LangDemoScreen, ArabicChosenInTheDropdownTranslatesAndSwapsTheFont) {
#ifndef DRESSUP_BINARY
  GTEST_SKIP() << "this build has no dressup binary";
#else
  const fs::path data = fs::temp_directory_path() / ("dressup-lang-demo-" + std::to_string(::getpid()));
  fs::remove_all(data);
  const RunResult r = RunGame(
      "frames 2\n"
      "dump Services/Canvas/Wallet/Text\n"
      "click Services/Canvas/Language\n"
      "frames 1\n"
      "click \"Services/Canvas/Dropdown List/Content/Item 3\"\n"
      "frames 2\n"
      "dump Services/Canvas/Wallet/Text\n"
      "dump Services/Canvas/Language\n"
      "dump Services/Canvas/Mute/Text\n"
      "screenshot arabic.png\n",
      data);
  ASSERT_EQ(r.code, 0) << r.out;
  // Before the switch: the source text in the default font.
  const std::size_t firstDump = r.out.find("[dump] ");
  ASSERT_NE(firstDump, std::string::npos) << r.out;
  const std::string before = DumpOf(r.out.substr(0, r.out.find('\n', firstDump)), "Services/Canvas/Wallet/Text");
  EXPECT_NE(before.find("\"text\":\"Coins: 250 VIP\""), std::string::npos) << before;
  EXPECT_NE(before.find("\"font\":null"), std::string::npos) << before;

  const std::string rest = r.out.substr(r.out.find('\n', firstDump));
  EXPECT_NE(rest.find("FireEvent : Language/Set 3"), std::string::npos) << rest;
  struct Case {
    std::string path, text;
  };
  // Logical text behind a right-to-left mark; the renderer joins and orders it.
  const Case cases[] = {
      {"Services/Canvas/Wallet/Text", "\u200F\u0639\u0645\u0644\u0627\u062A: 250 VIP"},
      {"Services/Canvas/Mute/Text", "\u200F\u0643\u062A\u0645 \u0627\u0644\u0635\u0648\u062A"},
  };
  for (const Case& c : cases) {
    const std::string dump = DumpOf(rest, c.path);
    ASSERT_FALSE(dump.empty()) << c.path << "\n" << rest;
    EXPECT_NE(dump.find("\"text\":\"" + c.text + "\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"font\":{\"asset\":\"NotoNaskhArabic-Regular\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"fontSize\":19"), std::string::npos) << dump;  // 16 x 1.2
  }
  const std::string dd = DumpOf(rest, "Services/Canvas/Language");
  EXPECT_NE(dd.find("\"value\":3"), std::string::npos) << dd;
  EXPECT_NE(dd.find("\"captionTextValue\":\"\u200F\u0627\u0644\u0639\u0631\u0628\u064A\u0629 - AR\""), std::string::npos) << dd;
  EXPECT_EQ(r.out.find("(err)"), std::string::npos) << "an option has no row";

  const fs::path shot = data / "arabic.png";
  ASSERT_TRUE(fs::exists(shot)) << r.out;
  EXPECT_GT(fs::file_size(shot), 1000u);
  if (!std::getenv("DRESSUP_KEEP_SCREENSHOTS")) fs::remove_all(data);
#endif
}

// The saved language is Arabic when the game starts: the list rows are cloned from a template
// that is already translated, then numbered; they must show the translated word and their
// number, before and after the dropdown applies the language again.
TEST(LangDemoScreen, ListRowsKeepTheirNumbersWhenTheGameStartsInArabic) {
#ifndef DRESSUP_BINARY
  GTEST_SKIP() << "this build has no dressup binary";
#else
  const fs::path data = fs::temp_directory_path() / ("dressup-lang-rows-" + std::to_string(::getpid()));
  fs::remove_all(data);
  const std::string choose = "frames 2\nset Services/Canvas/Language Dropdown.value 3\nframes 2\n";
  const RunResult first = RunGame(choose, data);  // stores Arabic
  ASSERT_EQ(first.code, 0) << first.out;
  const RunResult r = RunGame(
      "frames 2\n"
      "dump \"UI/Scroll/Content/Row 7/Label\"\n" +
          choose + "dump \"UI/Scroll/Content/Row 12/Label\"\n",
      data);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string row = "\u200F\u0635\u0641 ";  // the logical text behind a right-to-left mark
  const std::string atStart = DumpOf(r.out, "UI/Scroll/Content/Row 7/Label");
  EXPECT_NE(atStart.find("\"text\":\"" + row + "7\""), std::string::npos) << atStart;
  const std::string again = DumpOf(r.out, "UI/Scroll/Content/Row 12/Label");
  EXPECT_NE(again.find("\"text\":\"" + row + "12\""), std::string::npos) << again;
  fs::remove_all(data);
#endif
}

}  // namespace
