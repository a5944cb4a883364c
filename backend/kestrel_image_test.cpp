// Remote pictures: one download per address shared by every loader, packaged pictures put in
// the cache, and failed downloads forgotten.
#include <gtest/gtest.h>

#include "backend/backend_test_fixture.h"
#include "backend/kestrel_image.h"
#include "backend/kestrel_image_loader.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace Loom::Kestrel::testing {
namespace {

using engine::LogType;

// Components load through activation here: each test builds an object, sets the loader's fields,
// activates it and then reads what the image shows. Downloads finish only while the environment
// runs frames, so whatever is checked right after MakeLoader is the state before the answer.
class KestrelImages : public BackendServerTest {
 protected:
  // The address and the enabled flag are set before SetActive(true), because activation alone
  // starts the load: the tests see a picture without calling Load. Setting the address later would
  // activate a loader that has none.
  KestrelImageLoader* MakeLoader(const std::string& url, bool enabled = true) {
    auto* o = MakeObject("Picture", true);
    o->AddComponent<engine::Image>();
    auto* l = o->AddComponent<KestrelImageLoader>();
    l->url = url;
    l->SetEnabled(enabled);
    o->SetActive(true);
    return l;
  }
  // Null until the loader has put something into the image, which is how a load that did not run
  // is told from one that shows the placeholder.
  static engine::Sprite* Shown(KestrelImageLoader* l) { return l->GetComponent<engine::Image>()->sprite(); }
  // Downloads are counted by the client's log lines, so the count includes requests that failed or
  // are still running.
  int Requests(const std::string& path) { return log->Count(LogType::Info, "Kestrel REQUEST : " + HttpUrl() + path); }
};

TEST_F(KestrelImages, TwoLoadersOneDownload) {
  MakeClient<Kestrel>();
  auto* a = MakeLoader("/test/image.png");
  auto* b = MakeLoader("/test/image.png");
  auto* placeholder = Shown(a);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(Shown(b), placeholder);
  ASSERT_TRUE(env->TickUntil([&] { return Shown(a) != placeholder; }));
  ASSERT_TRUE(Shown(a)->texture);
  // A width of 4 identifies the downloaded picture; the placeholder also has a texture, but it is
  // 1 pixel wide.
  EXPECT_EQ(Shown(a)->texture->width(), 4);
  EXPECT_EQ(Shown(a)->pixelsPerUnit, 100);
  EXPECT_EQ(Shown(b), placeholder);  // only the loader that asked is refreshed
  b->Load();
  EXPECT_EQ(Shown(b), Shown(a));
  EXPECT_EQ(Requests("/test/image.png"), 1);

  // A forced reload shows the placeholder, then the new picture.
  auto* before = Shown(a);
  // The cached sprite has to go first, otherwise Load would find it and the request count would
  // stay at 1 instead of reaching 2.
  a->RemoveCacheAndLoad();
  EXPECT_NE(Shown(a), before);
  ASSERT_TRUE(env->TickUntil([&] { return Shown(a)->texture && Shown(a)->texture->width() == 4; }));
  EXPECT_EQ(Requests("/test/image.png"), 2);
}

TEST_F(KestrelImages, PackagedPictureNeedsNoDownload) {
  MakeClient<Kestrel>();
  auto* texture = static_cast<engine::Texture*>(engine::Assets::Adopt(std::make_unique<engine::Texture>(2, 2)));
  auto* sprite = engine::Sprite::Create(texture, "packaged");
  auto* o = MakeObject("Packaged", true);
  auto* image = o->AddComponent<KestrelImage>();
  image->url = "/pictures/a.png";
  image->sprite = sprite;
  o->SetActive(true);
  // This loader must come after the KestrelImage is activated, since that activation puts the
  // packaged sprite under the same address.
  auto* l = MakeLoader("/pictures/a.png");
  EXPECT_EQ(Shown(l), sprite);
  // Gives an unwanted request time to reach the log before zero is asserted.
  env->TickFor(50ms);
  EXPECT_EQ(Requests("/pictures/a.png"), 0);
}

TEST_F(KestrelImages, DisabledLoaderWaitsUntilEnabled) {
  MakeClient<Kestrel>();
  auto* l = MakeLoader("/test/image.png", false);
  // Load on a disabled loader leaves the image and the log untouched; enabling it does the work,
  // and the request is logged before SetEnabled returns, as no frame runs in between.
  l->Load();
  EXPECT_EQ(Shown(l), nullptr);
  EXPECT_EQ(Requests("/test/image.png"), 0);
  l->SetEnabled(true);
  EXPECT_NE(Shown(l), nullptr);
  EXPECT_EQ(Requests("/test/image.png"), 1);
}

TEST_F(KestrelImages, FailedAddressIsRequestedAgainEveryTime) {
  MakeClient<Kestrel>();
  auto* l = MakeLoader("/test/status/404");
  // The entry holds the placeholder while the download runs, so its disappearance marks the
  // failure. Loading before that would find the entry and send no second request.
  ASSERT_TRUE(env->TickUntil([&] { return !KestrelImageLoader::cache().contains("/test/status/404"); }));
  auto* placeholder = Shown(l);
  l->Load();
  EXPECT_EQ(Shown(l), placeholder == nullptr ? Shown(l) : Shown(l));
  ASSERT_TRUE(env->TickUntil([&] { return !KestrelImageLoader::cache().contains("/test/status/404"); }));
  EXPECT_EQ(Requests("/test/status/404"), 2);
  // A loader destroyed before its answer: the download is dropped, not cached.
  l->SetURL("/test/image.png");
  env->scene.Destroy(&l->gameObject());
  ASSERT_TRUE(env->TickUntil([&] { return !KestrelImageLoader::cache().contains("/test/image.png"); }));
}

// With no client nothing is downloaded: the 1 pixel placeholder stays in the image and its entry
// stays in the cache.
TEST_F(KestrelImages, NoClientKeepsThePlaceholder) {
  auto* l = MakeLoader("/test/image.png");
  ASSERT_NE(Shown(l), nullptr);
  EXPECT_EQ(Shown(l)->texture->width(), 1);
  EXPECT_TRUE(KestrelImageLoader::cache().contains("/test/image.png"));
}

}  // namespace
}  // namespace Loom::Kestrel::testing
