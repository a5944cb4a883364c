/*
 * Checks the desktop store against real files in a temporary data folder, and the facade against
 * the in-memory double. The desktop tests look at file modes and captured log text as well as
 * return values, since a secret could be read back correctly and still be exposed. The name test
 * runs both implementations through one loop, to hold them to the same rules.
 */
#include "engine/platform/secret_storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/platform/captured_log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

unsigned ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

class SecretStorageTest : public ::testing::Test {
 protected:
  // A new folder for each test, so no secret carries over from another.
  void SetUp() override { folder_ = DataFolder::UseTemporary(); }
  fs::path folder_;
  const std::string value_ = "k3y-Zm9vYmFy-0123456789abcdef";
};

TEST_F(SecretStorageTest, DesktopFileIsOwnerOnlyAndNoValueIsLogged) {
  CapturedLog log;
  DesktopSecretStorage store;
  EXPECT_FALSE(store.Read("login-key"));
  ASSERT_TRUE(store.Store("login-key", value_));
  fs::path file = folder_ / "secrets" / "login-key";
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ModeOf(folder_ / "secrets"), 0700u);
  EXPECT_EQ(store.Read("login-key"), value_);

  // Someone loosened the modes: the next use puts them back.
  ::chmod(file.c_str(), 0644);
  ::chmod((folder_ / "secrets").c_str(), 0755);
  // This single Read has to repair both modes, the folder's on the way to the file and then the
  // file's own.
  EXPECT_EQ(store.Read("login-key"), value_);
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ModeOf(folder_ / "secrets"), 0700u);
  EXPECT_TRUE(log.Has(LogType::Warning, {file.string(), "644"}));

  ASSERT_TRUE(store.Store("login-key", "replaced"));
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(store.Read("login-key"), "replaced");
  EXPECT_TRUE(store.Delete("login-key"));
  EXPECT_FALSE(store.Read("login-key"));
  EXPECT_FALSE(Files::Exists(file));
  // Nothing is left to delete, and that still reports success.
  EXPECT_TRUE(store.Delete("login-key"));

  // Checked last, so the log covers every store, read, repair and delete above.
  EXPECT_FALSE(log.Mentions(value_));
  EXPECT_FALSE(log.Mentions("replaced"));
}

TEST_F(SecretStorageTest, SurvivesANewInstance) {
  // Two separate temporaries: the value can only come back from disk.
  ASSERT_TRUE(DesktopSecretStorage().Store("backend.key_1", value_));
  EXPECT_EQ(DesktopSecretStorage().Read("backend.key_1"), value_);
}

TEST_F(SecretStorageTest, BadNamesAreRefusedByBothImplementations) {
  // The 101 letters are one over the limit. The explicit length 5 keeps the zero byte and the 'x'
  // after it, which a plain literal would lose.
  const std::string bad[] = {"",
                             "../escape",
                             "a/b",
                             ".hidden",
                             "with space",
                             "semi;colon",
                             std::string(101, 'a'),
                             std::string("nul\0x", 5)};
  DesktopSecretStorage desktop;
  TestSecretStorage fake;
  for (ISecretStorage* store :
       {static_cast<ISecretStorage*>(&desktop), static_cast<ISecretStorage*>(&fake)}) {
    for (const auto& name : bad) {
      CapturedLog log;
      EXPECT_FALSE(store->Store(name, value_)) << "name '" << name << "'";
      EXPECT_FALSE(store->Read(name));
      EXPECT_FALSE(store->Delete(name));
      // One warning each from Store, Read and Delete; the log is new for each name, so counts do
      // not add up.
      EXPECT_EQ(log.Count(LogType::Warning), 3u);
      EXPECT_FALSE(log.Mentions(value_));
    }
  }
  EXPECT_TRUE(fake.secrets.empty());
  // Where "../escape" would land if it were joined to the secrets folder.
  EXPECT_FALSE(Files::Exists(folder_ / "escape"));
  EXPECT_TRUE(!Files::Exists(folder_ / "secrets") || fs::is_empty(folder_ / "secrets"));
}

TEST(SecretStorageFacadeTest, UsesTheSwappedInDouble) {
  auto fake = std::make_unique<TestSecretStorage>();
  // The slot takes ownership, so this pointer is good only until the Use(nullptr) below.
  auto* raw = fake.get();
  SecretStorage::Use(std::move(fake));
  EXPECT_TRUE(SecretStorage::Store("login-key", "v"));
  EXPECT_EQ(raw->secrets.at("login-key"), "v");
  EXPECT_EQ(SecretStorage::Read("login-key"), "v");
  EXPECT_TRUE(SecretStorage::Delete("login-key"));
  EXPECT_FALSE(SecretStorage::Read("login-key"));
  // The slot is shared by the whole process; later tests must find the desktop store again.
  SecretStorage::Use(nullptr);
}

}  // namespace
}  // namespace engine
