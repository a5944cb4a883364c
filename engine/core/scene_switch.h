// SceneSwitch: moving from one screen's scene file to another (the dress-up screen to the shop
// and back). A button asks for the switch; the runner carries it out between two frames, so
// the frame that asked finishes in the old scene. The new scene replaces every object of the
// old one in the same Scene (its frame hooks, the window and the input stay); saved state
// lives outside the scene and carries over.
#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"

namespace engine {

class SceneSwitch : public Component {
  DRESSUP_COMPONENT(SceneSwitch, Component)

 public:
  // Asks for the scene NAME (as --scene takes it) after this frame. The last request wins.
  void LoadScene(const std::string& name) { Request(name); }

  static void Request(const std::string& name);
  // The pending request, cleared.
  static std::optional<std::string> TakeRequest();
  // Replaces the scene's objects by those of NAME's file; throws SceneError when it does not
  // load (the old objects are gone by then: the caller decides what to show).
  static void Switch(class Scene& scene, const std::string& name);

  static void Reflect(TypeBuilder<SceneSwitch>& t);
};

}  // namespace engine
