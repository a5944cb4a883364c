/*
 * Drives sharing through the facade, first with the desktop implementation writing to a temporary
 * data folder, then with the recording double. The desktop tests read the resulting files back, so
 * numbering, naming and contents are all checked.
 */
#include "engine/platform/share.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/captured_log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

TEST(ShareTest, DesktopKeepsTextAndFileUnderSharedFolder) {
  auto folder = DataFolder::UseTemporary();
  auto shot = folder / "Screenshot 1.png";
  ASSERT_TRUE(Files::WriteAllText(shot, "PNG bytes"));
  CapturedLog log;
  const std::string text = "Look at my outfit! Kombinime bak 👗";
  EXPECT_TRUE(ShareSheet::Share(text, shot.string(), "Dress Up", "https://example.com/game", "image/png",
                                "Share via"));
  // Must match byte for byte, including the non-ASCII characters.
  EXPECT_EQ(Files::ReadAllText(folder / "shared" / "share-1.txt"), text);
  // The attachment carries the number of its text file, and the space in its name survives.
  EXPECT_EQ(Files::ReadAllText(folder / "shared" / "share-1-Screenshot 1.png"), "PNG bytes");
  EXPECT_TRUE(log.Has(LogType::Info, {"Share", "Share via", "image/png", "share-1.txt"}));

  // Text only, then a file that is not there: numbered on, the failure named.
  EXPECT_TRUE(ShareSheet::Share("second", "", "", "", "text/plain", ""));
  EXPECT_EQ(Files::ReadAllText(folder / "shared" / "share-2.txt"), "second");
  // The missing attachment makes the call fail, but the text below is still saved and uses up
  // number 3.
  EXPECT_FALSE(ShareSheet::Share("third", (folder / "gone.png").string(), "", "", "image/png", ""));
  EXPECT_TRUE(log.Has(LogType::Error, {"gone.png", "does not exist"}));
  EXPECT_EQ(Files::ReadAllText(folder / "shared" / "share-3.txt"), "third");
}

TEST(ShareTest, SharedFileNameCannotEscapeTheFolder) {
  auto folder = DataFolder::UseTemporary();
  fs::create_directories(folder / "src");
  auto tricky = folder / "src" / "..png";  // a name made only of dots and an extension
  ASSERT_TRUE(Files::WriteAllText(tricky, "x"));
  EXPECT_TRUE(ShareSheet::Share("t", tricky.string(), "", "", "image/png", ""));
  // The leading dots are gone from the name, leaving "png" after the "share-1-" prefix.
  EXPECT_EQ(Files::ReadAllText(folder / "shared" / "share-1-png"), "x");
}

TEST(ShareTest, DoubleRecordsRequests) {
  auto fake = std::make_unique<TestShareSheet>();
  auto* raw = fake.get();
  ShareSheet::Use(std::move(fake));
  ShareSheet::Share("text", "/tmp/a.png", "subject", "https://u", "image/png", "title");
  // The facade takes six strings in a row, so the distinct values here would show up two that were
  // swapped.
  ASSERT_EQ(raw->requests.size(), 1u);
  const auto& r = raw->requests[0];
  EXPECT_EQ(r.text, "text");
  EXPECT_EQ(r.filePath, "/tmp/a.png");
  EXPECT_EQ(r.subject, "subject");
  EXPECT_EQ(r.url, "https://u");
  EXPECT_EQ(r.mimeType, "image/png");
  EXPECT_EQ(r.chooserTitle, "title");
  // Destroys the double, and with it what raw and r refer to; the desktop sheet is made again on
  // next use.
  ShareSheet::Use(nullptr);
}

}  // namespace
}  // namespace engine
