/*
 * Runs the file operations against real temporary folders and looks at what is left on disk as
 * well as at the return values. The write tests provoke failures at two points, during the write
 * and at the rename, and then check that the old content survived without leftovers. The data
 * folder's defaults and change counter are covered here too, and name cleaning is checked with a
 * table plus length limits.
 */
#include "engine/platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/captured_log.h"
#include "engine/platform/data_folder.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  // A new folder for each test means that a listing shows just what that test created.
  void SetUp() override { folder_ = DataFolder::UseTemporary(); }

  // Every entry of the folder, to prove no temp file was left behind.
  std::vector<std::string> Entries() const {
    // Directory order is unspecified, so the names are sorted before they are compared with a
    // fixed list.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path folder_;
};

TEST(DataFolderTest, TemporaryFolderIsFreshAndSetChangesGeneration) {
  auto first = DataFolder::UseTemporary();
  auto second = DataFolder::UseTemporary();
  EXPECT_NE(first, second);
  EXPECT_TRUE(fs::is_directory(second));
  EXPECT_TRUE(fs::is_empty(second));
  EXPECT_EQ(DataFolder::Path(), second);

  // The counter is compared with its earlier value, not with a fixed number, because earlier tests
  // in the same process may have raised it.
  auto generation = DataFolder::Generation();
  DataFolder::Set(first / "nested" / "deeper");
  EXPECT_EQ(DataFolder::Generation(), generation + 1);
  EXPECT_TRUE(fs::is_directory(first / "nested" / "deeper"));
  EXPECT_EQ(DataFolder::File("x.json"), first / "nested" / "deeper" / "x.json");

  CapturedLog log;
  // An empty path must leave the current folder in place and log a warning.
  DataFolder::Set("");
  EXPECT_EQ(DataFolder::Path(), first / "nested" / "deeper");
  EXPECT_TRUE(log.Has(LogType::Warning, {"empty folder"}));
}

TEST(DataFolderTest, DesktopDefaultFollowsXdg) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied before setenv runs, since that call may invalidate the pointer. The pointer itself is
  // later used just to tell "set" from "not set".
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(DataFolder::DesktopDefault(), fs::path("/srv/data/dressup"));
  // The XDG rules require an absolute path, so a relative value must give the home default, whose
  // last two parts are "share" and "dressup".
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(DataFolder::DesktopDefault().filename(), "dressup");
  EXPECT_EQ(DataFolder::DesktopDefault().parent_path().filename(), "share");
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST_F(FilesTest, TextAndBytesRoundTripWithoutByteOrderMark) {
  auto file = folder_ / "save.json";
  std::string text = "{\"name\":\"Ayşe\",\"ar\":\"مرحبا\"}";
  ASSERT_TRUE(Files::WriteAllText(file, text));
  // Read back as bytes, because the text reader drops a byte-order mark and would hide one that
  // the writer had added.
  auto raw = Files::ReadAllBytes(file);
  ASSERT_TRUE(raw);
  EXPECT_EQ(std::string(raw->begin(), raw->end()), text);  // exactly the bytes: no BOM added
  EXPECT_EQ(Files::ReadAllText(file), text);

  Files::Bytes withBom = {0xEF, 0xBB, 0xBF, 'h', 'i'};
  ASSERT_TRUE(Files::WriteAllBytes(file, withBom));
  EXPECT_EQ(Files::ReadAllText(file), "hi");  // a BOM written by another tool is dropped

  // Zero bytes check that no step treats the data as a C string, and 0xFF can never occur in valid
  // UTF-8, which triggers the warning below.
  Files::Bytes binary = {0, 1, 0xFF, 0, 'x'};
  ASSERT_TRUE(Files::WriteAllBytes(file, binary));
  EXPECT_EQ(Files::ReadAllBytes(file), binary);

  CapturedLog log;
  EXPECT_TRUE(Files::ReadAllText(file).has_value());  // kept as is, with a warning
  EXPECT_TRUE(log.Has(LogType::Warning, {"not valid UTF-8", file.string()}));
}

TEST_F(FilesTest, ExistsMoveDeleteAndClearErrors) {
  auto a = folder_ / "a.txt", b = folder_ / "b.txt";
  ASSERT_TRUE(Files::WriteAllText(a, "one"));
  ASSERT_TRUE(Files::WriteAllText(b, "old"));
  // The target already exists, so this also shows that a move replaces it instead of failing.
  EXPECT_TRUE(Files::Move(a, b));  // replaces
  EXPECT_FALSE(Files::Exists(a));
  EXPECT_EQ(Files::ReadAllText(b), "one");
  EXPECT_TRUE(Files::Delete(b));
  EXPECT_FALSE(Files::Exists(b));
  EXPECT_TRUE(Files::Delete(b));  // already gone is fine

  CapturedLog log;
  auto missing = folder_ / "missing.txt";
  // Each failing call must name its operation in the log, and the path too where that is checked,
  // so a player's log is enough to find the cause.
  EXPECT_FALSE(Files::ReadAllText(missing));
  EXPECT_TRUE(log.Has(LogType::Error, {"ReadAllText", missing.string(), "No such file"}));
  EXPECT_FALSE(Files::Move(missing, a));
  EXPECT_TRUE(log.Has(LogType::Error, {"Move", missing.string(), a.string()}));
  // Parent folders are not created by a write, so a missing one is an error.
  EXPECT_FALSE(Files::WriteAllText(folder_ / "no" / "such" / "dir.txt", "x"));
  EXPECT_TRUE(log.Has(LogType::Error, {"WriteAllText", "No such file"}));
}

TEST_F(FilesTest, AtomicWriteSetsModeExactlyOrKeepsIt) {
  auto file = folder_ / "key";
  // The mode is asked for explicitly here. After the chmod below, the second write passes none and
  // must pick up 0640 from the existing file, even though a new file takes its place.
  ASSERT_TRUE(Files::WriteFileAtomically(file, "secret", 0600));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ::chmod(file.c_str(), 0640);
  ASSERT_TRUE(Files::WriteFileAtomically(file, "again"));
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Files::ReadAllText(file), "again");
}

// A write that fails half way (here: the file size limit, which binds even root) must leave
// the old content and no temp file. Run in a child so the limit does not touch the tests.
TEST_F(FilesTest, AtomicWriteFailingMidWayKeepsOldContent) {
  auto file = folder_ / "save.json";
  ASSERT_TRUE(Files::WriteFileAtomically(file, "old content"));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);  // write() then fails with EFBIG instead of killing us
    // The limit is 16 bytes. Of the 4096 requested, the first write can store 16 and the next one
    // fails, which is the half-way point the test needs. Both soft and hard limits are lowered, in
    // the child alone.
    rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = Files::WriteFileAtomically(file, std::string(4096, 'n'));
    // Uses _exit so the child does not run the parent's exit handlers or flush its copied buffers.
    // Exit code 0 means the write failed as expected.
    _exit(ok ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code, so this is checked before the code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
  EXPECT_EQ(Files::ReadAllText(file), "old content");
  // One entry means that the child also removed its temporary file.
  EXPECT_EQ(Entries(), std::vector<std::string>{"save.json"});
}

TEST_F(FilesTest, AtomicWriteFailingAtRenameKeepsTargetAndCleansUp) {
  auto target = folder_ / "occupied";
  // A file cannot be renamed over a directory, so the temporary file is written in full and the
  // last step fails.
  fs::create_directory(target);
  ASSERT_TRUE(Files::WriteAllText(target / "inside.txt", "keep"));
  CapturedLog log;
  EXPECT_FALSE(Files::WriteFileAtomically(target, "new"));
  EXPECT_TRUE(log.Has(LogType::Error, {"WriteFileAtomically", target.string()}));
  EXPECT_EQ(Files::ReadAllText(target / "inside.txt"), "keep");
  // The listing covers the parent folder, where the temporary file was created.
  EXPECT_EQ(Entries(), std::vector<std::string>{"occupied"});
}

TEST(SafeFileNameTest, CannotLeaveTheFolder) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"photo.png", "photo.png"},
      {"Dress Up", "Dress Up"},
      {"..", "file"},
      {".", "file"},
      {"", "file"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"/abs/path.png", "_abs_path.png"},
      {"a\\b", "a_b"},
      {"line\nbreak\0nul", "line_break"},  // the literal stops at \0
      {".hidden", "hidden"},
      {"trailing. . ", "trailing"},
      {"a..b", "a..b"},  // harmless inside one component
      {"Görünüm 1.png", "Görünüm 1.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(Files::SafeFileName(c.in), c.out) << "input '" << c.in << "'";
  // The length is given so the NUL becomes part of the string, which the table row above cannot do
  // with a plain literal.
  std::string withNul("x\0y", 3);
  EXPECT_EQ(Files::SafeFileName(withNul), "x_y");
  // For plain ASCII the limit of 200 applies exactly.
  std::string longName(300, 'a');
  EXPECT_EQ(Files::SafeFileName(longName).size(), 200u);
  std::string longUtf8;
  for (int i = 0; i < 150; ++i) longUtf8 += "ş";  // 2 bytes each: the cut must not split one
  // Letters start at even offsets, so byte 200 begins a new one and all 200 bytes are kept.
  EXPECT_EQ(Files::SafeFileName(longUtf8), longUtf8.substr(0, 200));
  // The extra "a" moves the letters to odd offsets. Byte 200 is then the second half of a letter,
  // so the cut steps back to 199.
  std::string odd = "a" + longUtf8;  // the cut at 200 falls inside a letter
  EXPECT_EQ(Files::SafeFileName(odd).size(), 199u);
}

}  // namespace
}  // namespace engine
