/*
 * Checks where the desktop gallery puts files, what it reports, and that the test double can
 * replace it. The desktop tests work in a temporary data folder, so the copied files can be read
 * back from known paths. Callbacks here capture locals by reference, which works because both
 * implementations answer before the call returns.
 */
#include "engine/platform/gallery.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/captured_log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

TEST(GalleryTest, AlbumAndFileNamesStayInsideTheGallery) {
  auto gallery = DataFolder::UseTemporary() / "gallery";
  // The rows expect separators to become underscores and outer dots to vanish: "../.." ends as
  // "_", while ".." leaves nothing and falls back to "Album".
  struct Case {
    std::string album, fileName, expected;  // expected: path under gallery/
  } cases[] = {
      {"Dress Up", "outfit-1.png", "Dress Up/outfit-1.png"},
      {"..", "x.png", "Album/x.png"},
      {"../..", "../../etc/passwd", "_/_.._etc_passwd"},
      {"a/b", "c/d.png", "a_b/c_d.png"},
      {"/", "/", "_/_"},
      {"", "", "Album/image.png"},
      {".", ".", "Album/image.png"},
      {"x\\y", "line\nbreak.png", "x_y/line_break.png"},
      {"Kıyafet", "görünüm.png", "Kıyafet/görünüm.png"},
  };
  for (const auto& c : cases) {
    fs::path got = DesktopGallery::AlbumFile(c.album, c.fileName);
    EXPECT_EQ(got, gallery / c.expected) << "album '" << c.album << "' file '" << c.fileName << "'";
    // Independent of the table's expected text: the path must lie below the gallery and have
    // exactly two parts, album and file. A separator that survived in "a/b" would make three.
    auto relative = got.lexically_normal().lexically_relative(gallery);
    EXPECT_FALSE(relative.empty() || *relative.begin() == "..") << got;
    EXPECT_EQ(std::distance(relative.begin(), relative.end()), 2) << got;
  }
}

TEST(GalleryTest, DesktopSaveCopiesAndReportsErrors) {
  auto folder = DataFolder::UseTemporary();
  auto shot = folder / "shot.png";
  ASSERT_TRUE(Files::WriteAllText(shot, "PNG"));
  // Unset means the callback never ran, which an empty success text alone could not show.
  std::optional<std::string> error;
  Gallery::Use(nullptr);
  Gallery::SaveToAlbum(shot.string(), "Dress Up", "../evil.png", [&](const std::string& e) { error = e; });
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "");
  EXPECT_EQ(Files::ReadAllText(folder / "gallery" / "Dress Up" / "_evil.png"), "PNG");
  EXPECT_FALSE(Files::Exists(folder / "gallery" / "evil.png"));

  CapturedLog log;
  error.reset();
  Gallery::SaveToAlbum((folder / "missing.png").string(), "Dress Up", "a.png",
                       [&](const std::string& e) { error = e; });
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("missing.png"), std::string::npos);
  EXPECT_TRUE(log.Has(LogType::Error, {"SaveToAlbum", "missing.png"}));

  std::optional<std::string> picked;
  Gallery::PickImage([&](const std::string& path) { picked = path; });
  EXPECT_EQ(picked, "");
}

TEST(GalleryTest, DoubleAnswersWhatItIsTold) {
  auto fake = std::make_unique<TestGallery>();
  // Ownership moves into Use below, so raw is read only before the closing Use(nullptr) gives the
  // double up.
  auto* raw = fake.get();
  raw->pickedPath = "/photos/me.png";
  raw->saveError = "no permission";
  Gallery::Use(std::move(fake));
  std::string picked, error;
  Gallery::PickImage([&](const std::string& p) { picked = p; });
  Gallery::SaveToAlbum("/a.png", "Dress Up", "b.png", [&](const std::string& e) { error = e; });
  EXPECT_EQ(picked, "/photos/me.png");
  EXPECT_EQ(error, "no permission");
  ASSERT_EQ(raw->saved.size(), 1u);
  EXPECT_EQ(raw->saved[0].album, "Dress Up");
  EXPECT_EQ(raw->pickCount, 1);
  Gallery::Use(nullptr);
}

}  // namespace
}  // namespace engine
