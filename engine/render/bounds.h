// An axis-aligned box in world units (a sprite renderer's extent).
#pragma once

#include "engine/core/math.h"
#include "engine/reflect/registry.h"

namespace engine {

struct Bounds {
  Vector3 center;
  Vector3 size;

  Vector3 extents() const { return size * 0.5f; }
  Vector3 min() const { return center - extents(); }
  Vector3 max() const { return center + extents(); }
  // Sprites are flat, so depth is not compared: a point under the sprite on screen is
  // inside whatever its z.
  bool Contains(Vector3 p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
  }
  friend bool operator==(const Bounds&, const Bounds&) = default;

  static void Reflect(TypeBuilder<Bounds>& t) {
    t.Field("center", &Bounds::center)
        .Field("size", &Bounds::size)
        .ReadOnly("extents", &Bounds::extents)
        .ReadOnly("min", &Bounds::min)
        .ReadOnly("max", &Bounds::max)
        .Method("Contains", &Bounds::Contains);
  }
};

}  // namespace engine
