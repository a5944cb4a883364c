/*
 * On Awake, stores the component's sprite in the loaders' shared cache under its url, replacing
 * any earlier entry.
 */
#include "backend/kestrel_image.h"

#include "backend/kestrel_image_loader.h"

namespace Loom::Kestrel {

void KestrelImage::Awake() { KestrelImageLoader::cache()[url] = sprite; }

void KestrelImage::Reflect(engine::TypeBuilder<KestrelImage>& t) {
  t.Field("url", &KestrelImage::url).Field("sprite", &KestrelImage::sprite);
}

}  // namespace Loom::Kestrel
