// SpriteStreamOptimizer: on an image or a sprite renderer, shows a picture from a resource
// package while the object is shown, shares it with every other component showing the same
// picture (one load, counted), and lets it go when hidden, so a picture nobody shows can be
// freed (UnloadCheck, at most once a second and never while pictures load). While it loads, or
// once hidden, the object shows the packaged "cache-loading" picture. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/sprite.h"
#include "engine/time/routine.h"
#include "presentation/resource_package.h"
#include "presentation/shared_pictures.h"

namespace engine {
class Image;
class SpriteRenderer;
}  // namespace engine

namespace Loom::Presentation {

class SpriteStreamOptimizer : public engine::Component {
  DRESSUP_COMPONENT(SpriteStreamOptimizer, engine::Component)

 public:
  std::string bundleName;
  std::string bundlePath;

  // Shared pictures by bundleName + bundlePath.
  static SharedPictures& loadedSprites();
  // One more holder of an already loaded picture (its entry; nullptr when it is not loaded),
  // and one less.
  static SpriteLoad* Acquire(const std::string& key);
  static void Release(const std::string& key);
  static int& totalLoadingCount();
  // Told whenever totalLoadingCount changes.
  static std::vector<std::function<void()>>& onLoadingCountChange();
  static void UnloadCheck();
  // An unload pass when a picture was handed back since the last one that ran (the pass
  // itself still waits for its second and for loads to end); the manager calls it each frame,
  // so pictures of a screen closed while a pass was not due are freed a moment later.
  static void UnloadPending();
  // Forgets every shared picture and the last unload time (tests, a new session).
  static void ResetShared();

  engine::Sprite* loaded() const { return loaded_.get(); }
  bool isLoading() const { return loading_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<SpriteStreamOptimizer>& t);

 private:
  engine::Routine Load();
  void Show(engine::Sprite* s);
  std::string Key() const { return bundleName + bundlePath; }
  static void CountChanged(int delta);

  engine::Handle<engine::Image> img_;
  engine::Handle<engine::SpriteRenderer> sren_;
  engine::Handle<engine::Sprite> loaded_;
  bool ready_ = false;
  bool loading_ = false;
};

// A picture from a package: decoded from its bytes into a new sprite adopted by the asset store;
// nullptr when the package does not hold it or it does not decode.
engine::Sprite* LoadPackagedSprite(const ResourcePackage& package, const std::string& name);

}  // namespace Loom::Presentation
