/*
 * The components here work independently of each other, each driven by engine callbacks, by a
 * button's click list or by a direct call. What they point at is looked up or read through a
 * handle when needed and checked for null, so a missing target mostly means that nothing happens.
 * The Reflect methods register the fields and methods by name. Only ShowOnceTime keeps state
 * beyond the scene, in the preferences.
 */
#include "presentation/small_components.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/preferences.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace Loom::Presentation {

// --- SearchChildImageInActiveButtons --------------------------------------------------------

void SearchChildImageInActiveButtons::Awake() {
  if (auto* b = gameObject().GetComponent<engine::Button>()) {
    // The button's list holds a handle, not a bare `this`: should the component be gone when a
    // click comes, get() gives null and the click does nothing.
    engine::Handle<SearchChildImageInActiveButtons> self(this);
    b->onClick.AddListener([self] {
      if (auto* s = self.get()) s->Search();
    });
  }
}

namespace {
bool HasAncestorNamed(const engine::GameObject& o, const std::string& name) {
  // Starts at the parent, so an object's own name does not count.
  for (const engine::GameObject* p = o.parent(); p; p = p->parent())
    if (p->name() == name) return true;
  return false;
}
const engine::Sprite* ShownSprite(const engine::GameObject& o) {
  const auto* image = o.GetComponent<engine::Image>();
  return image ? image->sprite() : nullptr;
}
}  // namespace

// Takes the picture of the "Image" child and fires the first button under `parentName` that shows
// a picture of the same name. Later matches are not pressed.
void SearchChildImageInActiveButtons::Search() {
  engine::GameObject* imageChild = gameObject().Find("Image");
  if (!imageChild) {
    engine::Log::Warning("No /Image child @" + gameObject().name());
    return;
  }
  // Null when the child has no Image component or the Image has no sprite; the search is then
  // skipped and ends in the last warning.
  const engine::Sprite* wanted = ShownSprite(*imageChild);
  if (wanted) {
    for (engine::Button* b : scene().FindObjectsOfType<engine::Button>(true)) {
      engine::GameObject& o = b->gameObject();
      // Buttons that carry this component are passed over, this object's own included: firing one
      // would start another Search from inside this one.
      if (!o.parent() || o.GetComponent<SearchChildImageInActiveButtons>()) continue;
      if (!HasAncestorNamed(o, parentName)) continue;
      const engine::Sprite* shown = ShownSprite(o);
      // Compared by name, so two separate sprite objects called "hat-3" match.
      if (!shown || shown->name() != wanted->name()) continue;
      engine::Log::Info(wanted->name() + "=" + shown->name());
      b->onClick.Invoke();  // its handlers, also when the button itself is hidden
      return;
    }
  }
  engine::Log::Warning("Not found Button for @" + gameObject().name());
}

void SearchChildImageInActiveButtons::Reflect(engine::TypeBuilder<SearchChildImageInActiveButtons>& t) {
  t.Field("parentName", &SearchChildImageInActiveButtons::parentName)
      .Method("Search", &SearchChildImageInActiveButtons::Search);
}

// --- SpriteColorSync ----------------------------------------------------------------------------

void SpriteColorSync::Update() {
  // Both renderers are fetched on each update; if either is missing, the colour stays as last set.
  auto* own = gameObject().GetComponent<engine::SpriteRenderer>();
  auto* from = target.get();
  if (own && from) own->SetColor(from->GetColor());
}

void SpriteColorSync::Reflect(engine::TypeBuilder<SpriteColorSync>& t) { t.Field("target", &SpriteColorSync::target); }

// --- SelfDestroyer ------------------------------------------------------------------------------

void SelfDestroyer::Start() {
  Invoke(lifeTime, [this] { SelfDestroy(); });
}

void SelfDestroyer::OnEnable() {
  // Each showing starts a new countdown, so an object that was hidden when its time ran out gets
  // another lifeTime once it is shown again.
  if (destroyIfActive) Invoke(lifeTime, [this] { SelfDestroy(); });
}

void SelfDestroyer::SelfDestroy() {
  // With destroyIfActive on, a call that finds the object hidden, itself or through a parent,
  // leaves it alone.
  if (gameObject().activeInHierarchy() || !destroyIfActive) scene().Destroy(&gameObject());
}

void SelfDestroyer::Reflect(engine::TypeBuilder<SelfDestroyer>& t) {
  t.Field("lifeTime", &SelfDestroyer::lifeTime)
      .Field("destroyIfActive", &SelfDestroyer::destroyIfActive)
      .Method("SelfDestroy", &SelfDestroyer::SelfDestroy);
}

// --- LifecycleEvents ------------------------------------------------------------------------------

void LifecycleEvents::Reflect(engine::TypeBuilder<LifecycleEvents>& t) {
  t.Field("onStart", &LifecycleEvents::onStart)
      .Field("onEnable", &LifecycleEvents::onEnable)
      .Field("onDisable", &LifecycleEvents::onDisable);
}

// --- RangeActivator -------------------------------------------------------------------------------

std::optional<bool> RangeActivatorRange::Holds(float v) const {
  // For min 5 and max 10, the value 10 is outside for NONE and INCLUDES_MIN and inside for the
  // other two. When min equals max, only INCLUDES_MIN_MAX can hold. There is no default case, so a
  // number outside the enum falls through to nullopt.
  switch (include) {
    case RangeActivatorRangeIncludes::NONE: return min < v && v < max;
    case RangeActivatorRangeIncludes::INCLUDES_MIN: return min <= v && v < max;
    case RangeActivatorRangeIncludes::INCLUDES_MAX: return min < v && v <= max;
    case RangeActivatorRangeIncludes::INCLUDES_MIN_MAX: return min <= v && v <= max;
  }
  return std::nullopt;
}

void RangeActivator::Range(float value) {
  // Ranges are judged one by one, so overlapping ranges show several objects at once. If two
  // ranges name the same object, the later one decides.
  for (const auto& r : ranges) {
    std::optional<bool> in = r.Holds(value);
    if (!in) continue;  // an unknown kind of range keeps its object as it is
    if (auto* o = r.obj.get()) o->SetActive(*in);
  }
}

void RangeActivatorRange::Reflect(engine::TypeBuilder<RangeActivatorRange>& t) {
  t.Field("name", &RangeActivatorRange::name)
      .Field("include", &RangeActivatorRange::include)
      .Field("min", &RangeActivatorRange::min)
      .Field("max", &RangeActivatorRange::max)
      .Field("obj", &RangeActivatorRange::obj);
}

void RangeActivator::Reflect(engine::TypeBuilder<RangeActivator>& t) {
  t.Field("ranges", &RangeActivator::ranges).Method("Range", &RangeActivator::Range);
}

// --- ShowOnceTime ---------------------------------------------------------------------------------

void ShowOnceTime::OnEnable() {
  // Objects with the same randomizedID share one key, so showing one of them uses up the first
  // time for the others.
  const std::string key = randomizedID + "_ShowOnceTime";
  if (engine::Preferences::GetInt(key, 0) == 0) {
    // Marked at the first showing and saved at once, so the mark does not depend on a later save.
    engine::Preferences::SetInt(key, 1);
    engine::Preferences::Save();
  } else {
    gameObject().SetActive(false);
  }
}

void ShowOnceTime::Reflect(engine::TypeBuilder<ShowOnceTime>& t) { t.Field("randomizedID", &ShowOnceTime::randomizedID); }

// --- BoneDebug -------------------------------------------------------------------------------------

std::vector<std::string> BoneDebug::Links() const {
  std::vector<std::string> out;
  gameObject().ForEachInTree([&out](const engine::GameObject& o) {
    // One link per child, so an object without children adds none.
    for (const auto& c : o.children()) out.push_back(o.name() + " -> " + c->name());
  });
  return out;
}

void BoneDebug::Start() {
  for (const auto& link : Links()) engine::Log::Info("BoneDebug " + link);
}

void BoneDebug::Reflect(engine::TypeBuilder<BoneDebug>& t) {}

}  // namespace Loom::Presentation
