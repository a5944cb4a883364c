// The listener: where the game hears from, and the master volume (0..1) every source is
// multiplied by. The volume is process-wide, so menus can read and set it without finding
// the listener. Main thread only.
#pragma once

#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
  DRESSUP_COMPONENT(AudioListener, Component)

 public:
  static float volume();
  static void SetVolume(float v);  // clamped to 0..1
  static void Reflect(TypeBuilder<AudioListener>& t);
};

}  // namespace engine
