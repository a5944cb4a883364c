// Resource packages: a round trip, and every damaged form refused whole with its reason.
#include "presentation/resource_package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Loom::Presentation {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Writes a new package for each test into a folder named by process id, so test processes running
// side by side do not share files. `raw_` keeps the file's bytes, from which the damage test makes
// its broken copies in memory.
class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("package_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    files_ = {{"Top1", Bytes("picture one")}, {"Hair8", Bytes(std::string(100000, 'h'))}, {"empty", {}}};
    std::string error;
    ASSERT_TRUE(ResourcePackage::Write(dir_ / "art.pkg", "art", files_, error)) << error;
    std::ifstream in(dir_ / "art.pkg", std::ios::binary);
    raw_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::map<std::string, std::vector<std::uint8_t>> files_;
  std::vector<std::uint8_t> raw_;
};

TEST_F(PackageTest, WrittenFilesReadBackByName) {
  std::string error;
  auto pkg = ResourcePackage::Open(dir_ / "art.pkg", error);
  ASSERT_TRUE(pkg) << error;
  EXPECT_EQ(pkg->name(), "art");
  // Names come back in byte order, where capitals sort before lowercase, so "empty" is last.
  EXPECT_EQ(pkg->Names(), (std::vector<std::string>{"Hair8", "Top1", "empty"}));
  for (const auto& [name, data] : files_) EXPECT_EQ(pkg->Read(name), data) << name;
  EXPECT_FALSE(pkg->Read("Shoe3"));
  EXPECT_FALSE(fs::exists(dir_ / "art.pkg.tmp"));
}

TEST_F(PackageTest, DamagedPackagesAreRefusedWhole) {
  auto flipped = raw_;
  // The data ends with Hair8's 100000 bytes and then Top1's 11, so 50 from the end falls in Hair8.
  // Header and index stay intact, which leaves only the hash to notice the change.
  flipped.at(flipped.size() - 50) ^= 0x20;  // inside Top1 or Hair8's bytes
  auto badMagic = raw_;
  badMagic[0] = 'X';
  auto truncated = raw_;
  // Takes 10 of Top1's 11 bytes; the index still parses, so the bounds check has to refuse it.
  truncated.resize(raw_.size() - 10);
  // Keeps the 7 magic bytes, the 4 length bytes and 9 bytes of index, so the stated length runs
  // past the end.
  auto indexCut = std::vector<std::uint8_t>(raw_.begin(), raw_.begin() + 20);
  // An index that names a file it does not hold (far past the end of the data).
  std::vector<std::uint8_t> ghost;
  {
    // No data follows this index, so size 999 fails against 0 available bytes before the dummy
    // hash is ever compared.
    const std::string index = R"({"name":"x","files":[{"name":"Ghost","offset":0,"size":999,"sha256":"00"}]})";
    const std::string head = "DUPKG1\n";
    ghost.assign(head.begin(), head.end());
    const std::uint32_t n = index.size();
    for (int i = 0; i < 4; ++i) ghost.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    ghost.insert(ghost.end(), index.begin(), index.end());
  }
  auto notJson = raw_;
  // The index starts at byte 11 with its opening brace; byte 12 is the first character after it,
  // where '#' is not valid JSON.
  notJson[12] = '#';
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"flipped byte", flipped, "fails its hash"},   {"bad magic", badMagic, "bad magic"},
      {"truncated", truncated, "truncated package"}, {"index cut", indexCut, "truncated package"},
      {"ghost file", ghost, "lies past the end"},    {"index not JSON", notJson, "damaged package index"},
      {"empty", {}, "bad magic"},
  };
  // Matching the reason as well as the refusal proves that the intended check fired, not an
  // earlier one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(ResourcePackage::Parse(c.bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(ResourcePackage::Open(dir_ / "missing.pkg", error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// The fuzz target's seeds, replayed: each is a package or a refusal with its reason.
TEST(PackageCorpus, EverySeedParsesOrIsRefusedWithAReason) {
  const fs::path corpus = fs::path(DRESSUP_SOURCE_DIR) / "fuzz" / "presentation" / "corpus";
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto pkg = ResourcePackage::Parse(bytes, error);
    EXPECT_TRUE(pkg || !error.empty()) << entry.path();
    ++seen;
  }
  // Without a minimum count, an empty corpus folder would pass with nothing tested.
  EXPECT_GE(seen, 2);
}

}  // namespace
}  // namespace Loom::Presentation
