// Small scene components that scenes attach to objects and wire to buttons and event lists:
//   SearchChildImageInActiveButtons  presses the button (under a named panel) showing the same picture
//   SpriteColorSync                  copies another sprite renderer's tint every frame
//   SelfDestroyer                    destroys its object a while after it starts or is shown
//   LifecycleEvents                  event lists for start, enable and disable
//   RangeActivator                   shows the objects whose range holds a value
//   ShowOnceTime                     shows its object the first time only, across restarts
//   BoneDebug                        a development aid: lists the hierarchy's parent → child links
//                                    (in the log when it starts; the engine has no debug lines)
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/handle.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
class GameObject;
}

namespace Loom::Presentation {

class SearchChildImageInActiveButtons : public engine::Component {
  DRESSUP_COMPONENT(SearchChildImageInActiveButtons, engine::Component)

 public:
  std::string parentName = "Sliding";

  void Awake() override;
  // What a click on this object's button does.
  void Search();

  static void Reflect(engine::TypeBuilder<SearchChildImageInActiveButtons>& t);
};

class SpriteColorSync : public engine::Component {
  DRESSUP_COMPONENT(SpriteColorSync, engine::Component)

 public:
  engine::Handle<engine::SpriteRenderer> target;

  void Update() override;

  static void Reflect(engine::TypeBuilder<SpriteColorSync>& t);
};

class SelfDestroyer : public engine::Component {
  DRESSUP_COMPONENT(SelfDestroyer, engine::Component)

 public:
  float lifeTime = 3;
  bool destroyIfActive = true;

  void Start() override;
  void OnEnable() override;
  // Destroys the object when it is shown, or always when destroyIfActive is off.
  void SelfDestroy();

  static void Reflect(engine::TypeBuilder<SelfDestroyer>& t);
};

class LifecycleEvents : public engine::Component {
  DRESSUP_COMPONENT(LifecycleEvents, engine::Component)

 public:
  engine::EventList onStart, onEnable, onDisable;

  void Start() override { onStart.Invoke(); }
  void OnEnable() override { onEnable.Invoke(); }
  void OnDisable() override { onDisable.Invoke(); }

  static void Reflect(engine::TypeBuilder<LifecycleEvents>& t);
};

enum class RangeActivatorRangeIncludes { NONE = 0, INCLUDES_MIN = 1, INCLUDES_MAX = 2, INCLUDES_MIN_MAX = 3 };

struct RangeActivatorRange {
  std::string name;
  RangeActivatorRangeIncludes include = RangeActivatorRangeIncludes::NONE;
  float min = 0, max = 0;
  engine::Handle<engine::GameObject> obj;

  // Whether `value` lies in the range; nullopt for an unknown `include`.
  std::optional<bool> Holds(float value) const;

  static void Reflect(engine::TypeBuilder<RangeActivatorRange>& t);
};

class RangeActivator : public engine::Component {
  DRESSUP_COMPONENT(RangeActivator, engine::Component)

 public:
  std::vector<RangeActivatorRange> ranges;

  void Range(float value);

  static void Reflect(engine::TypeBuilder<RangeActivator>& t);
};

class ShowOnceTime : public engine::Component {
  DRESSUP_COMPONENT(ShowOnceTime, engine::Component)

 public:
  std::string randomizedID;

  void OnEnable() override;

  static void Reflect(engine::TypeBuilder<ShowOnceTime>& t);
};

class BoneDebug : public engine::Component {
  DRESSUP_COMPONENT(BoneDebug, engine::Component)

 public:
  void Start() override;
  // The parent → child links of this object's hierarchy, one per line.
  std::vector<std::string> Links() const;

  static void Reflect(engine::TypeBuilder<BoneDebug>& t);
};

}  // namespace Loom::Presentation
