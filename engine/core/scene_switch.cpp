/*
 * Keeps one pending scene name in a static slot; switching destroys the old roots, flushes them,
 * then loads the new scene into the same Scene.
 */
#include "engine/core/scene_switch.h"

#include "engine/assets/scene_loader.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"

namespace engine {

namespace {
std::optional<std::string>& Pending() {
  static std::optional<std::string> p;
  return p;
}
}  // namespace

void SceneSwitch::Request(const std::string& name) { Pending() = name; }

std::optional<std::string> SceneSwitch::TakeRequest() {
  std::optional<std::string> out;
  // Swapping with an empty optional reads and clears the slot together, so a request is taken
  // once.
  out.swap(Pending());
  return out;
}

void SceneSwitch::Switch(Scene& scene, const std::string& name) {
  Log::Info("Switching to scene " + name);
  for (GameObject* root : scene.roots()) scene.Destroy(root);
  scene.FlushDestroyed();
  SceneLoader::Load(scene, name);
}

void SceneSwitch::Reflect(TypeBuilder<SceneSwitch>& t) { t.Method("LoadScene", &SceneSwitch::LoadScene); }

}  // namespace engine
