// KestrelImageLoader: shows a picture that lives on the backend in the image on its object.
// Every loader shares one cache from address to sprite for the life of the process, so an
// address is downloaded once: while the download runs the cache holds the placeholder, and
// other loaders asking for that address show the placeholder until they load again. Only the
// loader that started a download is refreshed when it ends; a failed download is forgotten so
// that the next Load tries again. Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/sprite.h"

namespace Loom::Kestrel {

class KestrelImageLoader : public engine::Component {
  DRESSUP_COMPONENT(KestrelImageLoader, engine::Component)

 public:
  std::string url;
  bool loadOnStart = false;
  std::string notfound = "notfound";

  // Key: the address exactly as the loader holds it. A sprite freed by the asset store reads
  // as missing and counts as absent.
  static std::map<std::string, engine::Handle<engine::Sprite>>& cache();

  void Load();
  void SetURL(const std::string& URL);
  void RemoveCacheAndLoad();

  void OnEnable() override;
  void Start() override;

  static void Reflect(engine::TypeBuilder<KestrelImageLoader>& t);

 private:
  void Show(engine::Sprite* sprite);
};

}  // namespace Loom::Kestrel
