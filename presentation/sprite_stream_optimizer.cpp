/*
 * Shows a packaged picture on its object while enabled, sharing one decoded sprite per key between
 * components. OnEnable starts Load, which waits for the package, then decodes the picture or waits
 * for the component already doing so, and ends up holding one share in the table's count.
 * OnDisable puts up the placeholder and hands the share back. A count that falls to zero only
 * marks work for UnloadCheck, which drops such entries later. The table, the loading total and the
 * timing are function-local statics common to all components.
 */
#include "presentation/sprite_stream_optimizer.h"

#include <span>

#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "presentation/package_manager.h"

namespace Loom::Presentation {

namespace {
// Starts far in the past so that the first check is not held back by the one-second limit.
double& LastCheck() {
  static double t = -1e9;
  return t;
}
// A picture was handed back after the last pass that ran.
bool& ReleasePending() {
  static bool pending = false;
  return pending;
}
}  // namespace

SharedPictures& SpriteStreamOptimizer::loadedSprites() {
  static SharedPictures table;
  return table;
}

// The count rises only when an entry is returned, so each non-null result is owed one Release. An
// entry still being loaded gives null.
SpriteLoad* SpriteStreamOptimizer::Acquire(const std::string& key) {
  SpriteLoad* e = loadedSprites().Find(key);
  if (!e || !e->sprite) return nullptr;
  ++e->count;
  return e;
}

void SpriteStreamOptimizer::Release(const std::string& key) {
  if (SpriteLoad* e = loadedSprites().Find(key)) {
    --e->count;
    // The entry stays in the table, so the picture can be taken again without decoding until a
    // pass removes it.
    if (e->count <= 0) ReleasePending() = true;
  }
}

int& SpriteStreamOptimizer::totalLoadingCount() {
  static int n = 0;
  return n;
}

std::vector<std::function<void()>>& SpriteStreamOptimizer::onLoadingCountChange() {
  static std::vector<std::function<void()>> list;
  return list;
}

void SpriteStreamOptimizer::CountChanged(int delta) {
  totalLoadingCount() += delta;
  // Iterates over a copy, so a listener may add or remove listeners while being called. The total
  // is already updated when they run.
  auto copy = onLoadingCountChange();
  for (auto& f : copy)
    if (f) f();
}

void SpriteStreamOptimizer::ResetShared() {
  loadedSprites().clear();
  LastCheck() = -1e9;
  ReleasePending() = false;
}

void SpriteStreamOptimizer::UnloadCheck() {
  const double now = engine::Time::time();
  // Returning here leaves ReleasePending set, so a later UnloadPending tries again. Waiting for
  // loads to finish also keeps entries in the making from being pruned.
  if (now - LastCheck() < 1 || totalLoadingCount() > 0) return;  // skipped, not postponed
  LastCheck() = now;
  ReleasePending() = false;
  loadedSprites().Prune([](const SpriteLoad& e) { return e.count <= 0; });
  engine::Assets::UnloadUnused();
}

void SpriteStreamOptimizer::UnloadPending() {
  if (ReleasePending()) UnloadCheck();
}

engine::Sprite* LoadPackagedSprite(const ResourcePackage& package, const std::string& name) {
  auto bytes = package.Read(name);
  if (!bytes) return nullptr;
  auto texture = std::make_unique<engine::Texture>();
  if (!texture->LoadImage(std::span<const std::uint8_t>(*bytes))) {
    engine::Log::Warning("SpriteStreamOptimizer : '" + name + "' in package " + package.name() + " is not a picture");
    return nullptr;
  }
  texture->setName(name);
  // Ownership of the texture passes to Assets here; the sprite is built on the pointer it returns.
  auto* adopted = static_cast<engine::Texture*>(engine::Assets::Adopt(std::move(texture)));
  return engine::Sprite::Create(adopted, name);
}

void SpriteStreamOptimizer::Awake() {
  img_ = engine::Handle<engine::Image>(gameObject().GetComponent<engine::Image>());
  sren_ = engine::Handle<engine::SpriteRenderer>(gameObject().GetComponent<engine::SpriteRenderer>());
}

void SpriteStreamOptimizer::OnEnable() {
  ready_ = true;
  // A load begun before the object was hidden is still running; it will find ready_ true again and
  // show its picture, so a second one would take a share too many.
  if (loading_) return;
  // The global runner: the load goes on (and counts its share) even if this object hides.
  engine::Routines::Global().Start(Load(), nullptr);
}

void SpriteStreamOptimizer::OnDisable() {
  ready_ = false;
  Show(engine::Assets::Load<engine::Sprite>("cache-loading"));
  // Only a picture actually held is handed back: one still loading hands its share back itself.
  if (loaded_) Release(Key());
  loaded_.reset();
  UnloadCheck();
}

void SpriteStreamOptimizer::Show(engine::Sprite* s) {
  if (auto* i = img_.get()) i->SetSprite(s);
  if (auto* r = sren_.get()) r->SetSprite(s);
}

engine::Routine SpriteStreamOptimizer::Load() {
  engine::Handle<SpriteStreamOptimizer> self(this);
  loading_ = true;
  // Balanced by the -1 at the end, which the paths through the routine all reach.
  CountChanged(+1);
  while (!PackageManager::instance()) co_await engine::NextFrame{};
  const std::string name = bundleName, path = bundlePath, key = name + path;
  while (!PackageManager::packages().count(name)) {
    PackageManager* m = PackageManager::instance();
    if (!m) {
      co_await engine::NextFrame{};
      continue;
    }
    co_await m->LoadAsync(name);
  }
  engine::Handle<engine::Sprite> got;
  auto& table = loadedSprites();
  if (table.Find(key)) {
    while (table.count(key) && !table[key].sprite && !table[key].error) co_await engine::NextFrame{};
    if (SpriteLoad* shared = Acquire(key)) got = shared->sprite;
  } else {
    // Entered before the wait below, so others asking for the same key find it and wait instead of
    // decoding again. The count of 1 is this load's own share.
    table[key] = SpriteLoad{{}, 1, false};
    co_await engine::NextFrame{};  // decoding waits for a frame, as a background load would
    const auto& pkg = PackageManager::packages()[name];
    engine::Sprite* sprite = pkg ? LoadPackagedSprite(*pkg, path) : nullptr;
    if (!sprite) {
      table[key].error = true;
      // Routines waiting on this key see it gone, leave their loop and get null from Acquire.
      table.erase(key);  // the next component asking tries again
    } else {
      // Looked up by key again, since insertions by other loads during the wait may have moved the
      // entries.
      table[key].sprite = engine::Handle<engine::Sprite>(sprite);
      got = table[key].sprite;
    }
  }
  // The component may have been destroyed during a wait, so it is reached through the handle from
  // here on.
  SpriteStreamOptimizer* me = self.get();
  if (me && me->ready_) {
    me->loaded_ = got;
    if (!got) engine::Log::Warning("Sprite not found : " + path);
    me->Show(got.get());
  } else {
    // Hidden (or gone) while loading: hand the share back at once.
    if (me) me->loaded_.reset();
    if (got) Release(key);
    UnloadCheck();
  }
  if (me) me->loading_ = false;
  CountChanged(-1);
}

void SpriteStreamOptimizer::Reflect(engine::TypeBuilder<SpriteStreamOptimizer>& t) {
  t.Field("bundleName", &SpriteStreamOptimizer::bundleName).Field("bundlePath", &SpriteStreamOptimizer::bundlePath);
}

}  // namespace Loom::Presentation
