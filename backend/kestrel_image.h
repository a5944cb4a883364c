// KestrelImage: puts a picture that ships with the game into the loaders' cache under an
// address, so loaders asking for it show it without a download ("notfound" is the
// placeholder's address). Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/sprite.h"

namespace Loom::Kestrel {

class KestrelImage : public engine::Component {
  DRESSUP_COMPONENT(KestrelImage, engine::Component)

 public:
  std::string url;
  engine::Handle<engine::Sprite> sprite;

  void Awake() override;

  static void Reflect(engine::TypeBuilder<KestrelImage>& t);
};

}  // namespace Loom::Kestrel
