/*
 * Shows the picture at an address in an Image, through a sprite cache shared by the loaders. Load
 * shows a cached sprite at once; on a miss it caches and shows a placeholder, then requests the
 * picture through Kestrel. The answer replaces the placeholder and runs Load again, while a failed
 * one removes the entry.
 */
#include "backend/kestrel_image_loader.h"

#include <memory>

#include "backend/kestrel.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace Loom::Kestrel {

std::map<std::string, engine::Handle<engine::Sprite>>& KestrelImageLoader::cache() {
  static std::map<std::string, engine::Handle<engine::Sprite>> c;
  return c;
}

namespace {
// An entry whose sprite has been freed counts as a miss.
engine::Sprite* Cached(const std::string& key) {
  auto& c = KestrelImageLoader::cache();
  auto it = c.find(key);
  if (it == c.end()) return nullptr;
  if (engine::Sprite* s = it->second.get()) return s;
  c.erase(it);  // freed meanwhile
  return nullptr;
}

engine::Sprite* BlankPlaceholder() {
  auto* texture = static_cast<engine::Texture*>(engine::Assets::Adopt(std::make_unique<engine::Texture>(1, 1)));
  return engine::Sprite::Create(texture, "notfound");
}
}  // namespace

void KestrelImageLoader::Show(engine::Sprite* sprite) {
  if (auto* image = GetComponent<engine::Image>())
    image->SetSprite(sprite);
  else
    engine::Log::Warning("KestrelImageLoader on " + gameObject().name() + " : no Image to show the picture in");
}

void KestrelImageLoader::Load() {
  // A hidden loader does nothing; OnEnable calls Load again.
  if (!isActiveAndEnabled()) return;
  if (engine::Sprite* s = Cached(url)) {
    Show(s);
    return;
  }
  engine::Sprite* placeholder = Cached(notfound);
  if (!placeholder) placeholder = BlankPlaceholder();
  // Must precede the nested Load, which would otherwise miss again and recurse; it also keeps
  // later Loads of this address from sending a second request.
  cache()[url] = placeholder;
  Load();  // shows the placeholder

  Kestrel* client = Kestrel::InstanceLast.get();
  if (!client) return;  // no backend: the placeholder stays
  // The answer may arrive after this loader is destroyed, so the callback holds a handle, not
  // this.
  engine::Handle<KestrelImageLoader> self(this);
  const std::string address = url;
  client->request(address, [self, address](const KestrelRequest& req) {
    engine::Texture* texture = req.texture();
    KestrelImageLoader* me = self.get();
    if (!texture || !me) {
      cache().erase(address);  // the next Load of this address tries again
      return;
    }
    // If url went from "a" to "b" meanwhile, the picture is stored under "a" and Load shows "b".
    cache()[address] = engine::Sprite::Create(texture, address);
    // The loader may have moved to another address meanwhile; it shows what it holds now.
    me->Load();
  });
}

void KestrelImageLoader::SetURL(const std::string& URL) {
  url = URL;
  Load();
}

void KestrelImageLoader::RemoveCacheAndLoad() {
  // Without this, Load would find the old entry and request nothing.
  cache().erase(url);
  Load();
}

void KestrelImageLoader::OnEnable() { Load(); }

void KestrelImageLoader::Start() {
  if (loadOnStart) Load();
}

void KestrelImageLoader::Reflect(engine::TypeBuilder<KestrelImageLoader>& t) {
  t.Field("url", &KestrelImageLoader::url)
      .Field("loadOnStart", &KestrelImageLoader::loadOnStart)
      .Field("notfound", &KestrelImageLoader::notfound)
      .Method("Load", &KestrelImageLoader::Load)
      .Method("SetURL", &KestrelImageLoader::SetURL)
      .Method("RemoveCacheAndLoad", &KestrelImageLoader::RemoveCacheAndLoad);
}

}  // namespace Loom::Kestrel
