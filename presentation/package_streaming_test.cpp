// Packages and streamed pictures: loading from the packaged folder, shared and counted
// pictures, placeholders while hidden, missing pictures, the unload pass, and downloads with
// their progress, cache, damaged copies and restarts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/net/testing/raw_peer.h"
#include "engine/platform/data_folder.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "presentation/package_manager.h"
#include "presentation/register_types.h"
#include "presentation/sprite_stream_optimizer.h"

namespace Loom::Presentation {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs each test against a real package file in a temporary folder. The package map and the shared
// picture tables are static and outlive a test, so they are emptied both before and after it.
class StreamingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPresentationTypes();
    engine::Time::Reset();
    // The process id keeps test runs going on at the same time out of each other's folder;
    // remove_all clears what an earlier run with the same id left.
    dir_ = fs::temp_directory_path() / ("streaming_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Puts the download cache below the temporary folder too, so TearDown removes it and no test
    // finds another's cached package.
    engine::DataFolder::Set(dir_ / "data");
    PackageManager::packages().clear();
    SpriteStreamOptimizer::ResetShared();
    const fs::path art = fs::path(DRESSUP_SOURCE_DIR) / "assets" / "sprites" / "ui";
    std::string error;
    // "broken" is three bytes that are no picture: the package itself is valid, and the failure
    // comes when the picture is decoded.
    ASSERT_TRUE(ResourcePackage::Write(dir_ / "art.pkg", "art",
                                       {{"palette", ReadFile(art / "palette.png")},
                                        {"loading", ReadFile(art / "cache-loading.png")},
                                        {"broken", {1, 2, 3}}},
                                       error))
        << error;
    // The exact file bytes, which the download tests serve and later compare with the cache.
    packageBytes_ = ReadFile(dir_ / "art.pkg");
  }
  void TearDown() override {
    // Streamed pictures go first, hidden ones included, and the tick gives the scene a frame to
    // act on it before the shared tables are emptied.
    for (auto* o : scene_.FindObjectsOfType<SpriteStreamOptimizer>(true)) scene_.Destroy(&o->gameObject());
    scene_.Tick(0.1);
    PackageManager::packages().clear();
    SpriteStreamOptimizer::ResetShared();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  PackageManager* Manager(std::vector<PackageData> registry = {}) {
    GameObject* o = GameObject::Create("Packages");
    // Inactive while it is set up, so that Awake runs with the registry in place and can start the
    // required packages.
    o->SetActive(false);
    auto* m = o->AddComponent<PackageManager>();
    m->packageDatas = std::move(registry);
    o->SetActive(true);
    return m;
  }
  engine::Image* Streamed(const std::string& name, const std::string& bundle, const std::string& picture, bool shown = true) {
    GameObject* o = GameObject::Create(name);
    // Inactive until the bundle and picture names are set, as showing the object is what asks for
    // the picture.
    o->SetActive(false);
    auto* img = o->AddComponent<engine::Image>();
    auto* s = o->AddComponent<SpriteStreamOptimizer>();
    s->bundleName = bundle;
    s->bundlePath = picture;
    if (shown) o->SetActive(true);
    return img;
  }
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) scene_.Tick(dt);
  }
  // For work that depends on real time, such as a local server's answer: each round advances the
  // scene by 10 ms and sleeps for 1 ms. The default 2000 rounds are 20 s of scene time but can
  // pass in little over 2 s of real time.
  bool FramesUntil(const std::function<bool()>& done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      scene_.Tick(0.01);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  engine::Scene scene_{"streaming-test"};
  // Declared after scene_, so it is destroyed before the scene it refers to.
  engine::ScopedScene use_{scene_};
  fs::path dir_;
  std::vector<std::uint8_t> packageBytes_;
};

TEST_F(StreamingTest, TwoImagesOfOnePictureShareOneLoadAndBothCount) {
  Manager({{"art", PackageType::STREAM, (dir_ / "art.pkg").string(), false}});
  engine::Image* a = Streamed("A", "art", "palette");
  engine::Image* b = Streamed("B", "art", "palette");
  Frames(5);
  ASSERT_NE(a->sprite(), nullptr);
  EXPECT_EQ(a->sprite(), b->sprite());
  // The key is the bundle name directly followed by the picture name, "art" + "palette", and the
  // count is the number of images now showing it.
  EXPECT_EQ(SpriteStreamOptimizer::loadedSprites().at("artpalette").count, 2);
  EXPECT_EQ(SpriteStreamOptimizer::totalLoadingCount(), 0);
  // Hiding one hands its share back; hiding both lets the picture go at the next pass.
  a->gameObject().SetActive(false);
  EXPECT_EQ(SpriteStreamOptimizer::loadedSprites().at("artpalette").count, 1);
  // A hidden image shows the placeholder in place of the shared picture, so it no longer needs the
  // picture's pixels.
  EXPECT_EQ(a->sprite()->name(), "cache-loading");
  // 12 frames of 0.1 s make 1.2 s, more than the second that must lie between passes, so hiding B
  // can free the picture at once.
  Frames(12);
  b->gameObject().SetActive(false);
  EXPECT_EQ(SpriteStreamOptimizer::loadedSprites().count("artpalette"), 0u);
}

TEST_F(StreamingTest, HiddenWhileLoadingShowsThePlaceholderAndMissingPicturesAreTriedAgain) {
  Manager({{"art", PackageType::STREAM, (dir_ / "art.pkg").string(), false}});
  engine::Image* early = Streamed("Early", "art", "palette");
  // The load is still under way here; when it ends, the image must end up with the placeholder and
  // not the picture.
  early->gameObject().SetActive(false);  // before its picture arrives
  engine::Image* missing = Streamed("Missing", "art", "no-such-picture");
  engine::Image* broken = Streamed("Broken", "art", "broken");
  Frames(5);
  ASSERT_NE(early->sprite(), nullptr);
  EXPECT_EQ(early->sprite()->name(), "cache-loading");
  EXPECT_EQ(missing->sprite(), nullptr);
  EXPECT_EQ(broken->sprite(), nullptr);
  EXPECT_EQ(SpriteStreamOptimizer::loadedSprites().count("artno-such-picture"), 0u);  // the next one asks again
  // Failed loads have to be counted down as well; otherwise the count would stay above zero and
  // onLoadEnd would not be raised.
  EXPECT_EQ(SpriteStreamOptimizer::totalLoadingCount(), 0);
}

TEST_F(StreamingTest, APackageOutsideTheRegistryOpensUnderItsOwnNameAndLoadingIsAnnounced) {
  // With an empty registry LoadAsync takes the name itself as the path of a packaged file.
  PackageManager* m = Manager();
  std::string events;
  m->onLoadBegin.AddListener([&] { events += "begin "; });
  m->onLoadEnd.AddListener([&] { events += "end "; });
  const std::string ownName = (dir_ / "art.pkg").string();  // a path below the packaged folder, here absolute
  engine::Image* img = Streamed("Own", ownName, "loading");
  Frames(5);
  EXPECT_NE(img->sprite(), nullptr);
  EXPECT_NE(PackageManager::packages().at(ownName), nullptr);
  // The whole string is compared, so a repeated begin or end would fail too.
  EXPECT_EQ(events, "begin end ");
  engine::Image* none = Streamed("None", "no-such-package.pkg", "x");
  Frames(5);
  EXPECT_EQ(none->sprite(), nullptr);
  // at() throws when there is no entry, so this checks that the failure was recorded as null and
  // not merely left out.
  EXPECT_EQ(PackageManager::packages().at("no-such-package.pkg"), nullptr);
}

TEST_F(StreamingTest, UnloadPassesRunAtMostOnceASecond) {
  Manager({{"art", PackageType::STREAM, (dir_ / "art.pkg").string(), false}});
  engine::Image* a = Streamed("A", "art", "palette");
  engine::Image* b = Streamed("B", "art", "loading");
  // 1.5 s of frames make the first pass due by the time A is hidden.
  Frames(15);
  a->gameObject().SetActive(false);  // a pass: palette goes
  EXPECT_EQ(SpriteStreamOptimizer::loadedSprites().count("artpalette"), 0u);
  b->gameObject().SetActive(false);  // within the second: skipped, its entry waits
  EXPECT_EQ(SpriteStreamOptimizer::loadedSprites().count("artloading"), 1u);
  // Another 1.1 s takes the clock past the one-second gap since the pass that A caused.
  Frames(11);
  SpriteStreamOptimizer::UnloadCheck();
  EXPECT_EQ(SpriteStreamOptimizer::loadedSprites().count("artloading"), 0u);
}

TEST_F(StreamingTest, APictureStillShownKeepsItsPixelsThroughAnUnloadPass) {
  Manager({{"art", PackageType::STREAM, (dir_ / "art.pkg").string(), false}});
  engine::Image* a = Streamed("A", "art", "palette");
  engine::Image* b = Streamed("B", "art", "loading");
  Frames(15);
  ASSERT_NE(b->sprite(), nullptr);
  a->gameObject().SetActive(false);  // a pass runs: only what nothing shows goes
  ASSERT_NE(b->sprite(), nullptr);
  // The sprite can still exist after its texture is freed, so the texture is checked on its own.
  ASSERT_NE(b->sprite()->texture.get(), nullptr) << "the shown picture's texture was freed under it";
  EXPECT_EQ(b->sprite()->texture->width(), 64);
}

// Unlike the once-a-second test, nothing here calls UnloadCheck; the pass has to come from the
// manager's Update through UnloadPending.
TEST_F(StreamingTest, PicturesHandedBackWhileAPassWasNotDueAreFreedByTheManagerSoonAfter) {
  Manager({{"art", PackageType::STREAM, (dir_ / "art.pkg").string(), false}});
  engine::Image* a = Streamed("A", "art", "palette");
  engine::Image* b = Streamed("B", "art", "loading");
  Frames(15);
  a->gameObject().SetActive(false);  // a pass
  b->gameObject().SetActive(false);  // within its second: not due
  EXPECT_EQ(SpriteStreamOptimizer::loadedSprites().count("artloading"), 1u);
  Frames(11);  // no one asks again: the manager's frames run the pass that was owed
  EXPECT_EQ(SpriteStreamOptimizer::loadedSprites().count("artloading"), 0u);
}

// Downloads from a local HTTP peer: what it serves is up to each test.
class DownloadTest : public StreamingTest {
 protected:
  // The callback gets the request's number, starting at 1, so a test can answer the first try
  // differently from the later ones.
  std::unique_ptr<engine::net::testing::RawPeer> Serve(std::function<std::string(int request)> body) {
    engine::net::testing::RawPeer::Options o;
    o.kind = engine::net::testing::RawPeer::Options::Kind::Http;
    o.onRequest = [this, body](const engine::net::testing::PeerHttpRequest&) {
      engine::net::testing::PeerHttpResponse r;
      r.body = body(++requests_);
      return r;
    };
    return std::make_unique<engine::net::testing::RawPeer>(o);
  }
  std::string Whole() const { return std::string(packageBytes_.begin(), packageBytes_.end()); }
  // Atomic, so the peer can count a request while the test reads the number.
  std::atomic<int> requests_{0};
};

TEST_F(DownloadTest, DownloadedOnceShownWithProgressThenServedFromTheCacheAndRefetchedWhenDamaged) {
  auto peer = Serve([this](int) { return Whole(); });
  const std::string address = "http://127.0.0.1:" + std::to_string(peer->Port()) + "/packages/art.pkg";
  GameObject* screen = GameObject::Create("DownloadScreen");
  screen->SetActive(false);
  auto* text = GameObject::Create("Text", screen)->AddComponent<engine::Text>();
  auto* bar = GameObject::Create("Bar", screen)->AddComponent<engine::Slider>();
  // Set up by hand because the screen, text and bar must be assigned before Awake, which starts
  // the required download.
  GameObject* o = GameObject::Create("Packages");
  o->SetActive(false);
  auto* m = o->AddComponent<PackageManager>();
  m->packageDatas = {{"art", PackageType::DOWNLOAD, address, true}};
  m->downloadingScreen = engine::Handle<GameObject>(screen);
  m->downloadingScreenMBText = engine::Handle<engine::Text>(text);
  m->downloadingScreenProgressBar = engine::Handle<engine::Slider>(bar);
  o->SetActive(true);
  EXPECT_TRUE(screen->activeSelf());  // the required package starts downloading at once
  ASSERT_TRUE(FramesUntil([] { return PackageManager::packages().count("art") != 0; }));
  ASSERT_NE(PackageManager::packages().at("art"), nullptr);
  // The package is in the map before the screen goes down: Update still has to show the final
  // values, drop the state and, a frame later, hide the screen.
  FramesUntil([&] { return !screen->activeSelf(); }, 50);
  EXPECT_FALSE(screen->activeSelf());
  // The last text must show the full size and 100%, which holds because a finished state is
  // displayed before it is dropped.
  EXPECT_EQ(text->text(), PackageManager::ProgressText(packageBytes_.size(), 1));
  EXPECT_FLOAT_EQ(bar->value(), 1);
  const fs::path cached = PackageManager::CacheFileFor(address);
  EXPECT_EQ(ReadFile(cached), packageBytes_);
  EXPECT_EQ(requests_, 1);

  // The server gone: the cache serves.
  peer.reset();
  // With the entry still in the map, LoadAsync would return at once and the cache would not be
  // read.
  PackageManager::packages().clear();
  m->loadingNow.clear();
  scene_.Destroy(o);
  Frames(1);
  Manager({{"art", PackageType::DOWNLOAD, address, true}});
  ASSERT_TRUE(FramesUntil([] { return PackageManager::packages().count("art") != 0; }));
  EXPECT_NE(PackageManager::packages().at("art"), nullptr);

  // A damaged cache file is fetched again.
  auto bytes = ReadFile(cached);
  // Changes bits but not the length, so the damage shows up in the content check and not as a
  // short file.
  bytes[bytes.size() - 3] ^= 0x55;
  std::ofstream(cached, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto again = Serve([this](int) { return Whole(); });
  const std::string address2 = "http://127.0.0.1:" + std::to_string(again->Port()) + "/packages/art.pkg";
  // The cache file is named after the address, and the new peer's port changes that. Without the
  // move the test would meet an empty cache and not a damaged copy.
  fs::rename(cached, PackageManager::CacheFileFor(address2));
  PackageManager::packages().clear();
  Manager({{"art", PackageType::DOWNLOAD, address2, true}});
  ASSERT_TRUE(FramesUntil([] { return PackageManager::packages().count("art") != 0; }));
  EXPECT_NE(PackageManager::packages().at("art"), nullptr);
  // The damaged copy must have been replaced by the fetched bytes, not just passed over.
  EXPECT_EQ(ReadFile(PackageManager::CacheFileFor(address2)), packageBytes_);
}

TEST_F(DownloadTest, AHalfPackageIsNeverUsedTheDownloadStartsAgain) {
  // The first answer carries half the bytes, so the package check has to reject it; the second try
  // gets the whole file.
  auto peer = Serve([this](int n) { return n == 1 ? Whole().substr(0, packageBytes_.size() / 2) : Whole(); });
  const std::string address = "http://127.0.0.1:" + std::to_string(peer->Port()) + "/art.pkg";
  Manager({{"art", PackageType::DOWNLOAD, address, true}});
  ASSERT_TRUE(FramesUntil([] { return PackageManager::packages().count("art") != 0; }));
  EXPECT_NE(PackageManager::packages().at("art"), nullptr);
  // One rejected try and one good one: the loop stops at the first whole package.
  EXPECT_EQ(requests_, 2);

  // Never a whole package: three tries, then the game goes on without it.
  PackageManager::packages().clear();
  // Arrives without trouble but is no package, so parsing is what fails on each try.
  auto bad = Serve([](int) { return std::string("<html>not found</html>"); });
  const std::string address2 = "http://127.0.0.1:" + std::to_string(bad->Port()) + "/gone.pkg";
  Manager({{"gone", PackageType::DOWNLOAD, address2, true}});
  // The waits between tries, 0.5 s and 1 s, are real time. The default 2000 rounds could end soon
  // after those 1.5 s, hence the higher limit.
  ASSERT_TRUE(FramesUntil([] { return PackageManager::packages().count("gone") != 0; }, 5000));
  EXPECT_EQ(PackageManager::packages().at("gone"), nullptr);
  // Bytes reach the cache after they have parsed, so three failed tries leave no file behind.
  EXPECT_FALSE(fs::exists(PackageManager::CacheFileFor(address2)));
}

}  // namespace
}  // namespace Loom::Presentation
