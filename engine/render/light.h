// A light's settings, kept for scenes and scripts. Sprites are drawn unlit, so nothing in
// the frame depends on them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Light : public Component {
  DRESSUP_COMPONENT(Light, Component)

 public:
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;  // degrees
  Color color{1, 1, 1, 1};

  static void Reflect(TypeBuilder<Light>& t) {
    t.Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("color", &Light::color);
  }
};

}  // namespace engine
