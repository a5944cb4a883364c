// Puts every colourable piece of the scene, shown or hidden, back to its own tint (used when
// the avatar is reset). Builds without the drawing layer have no pieces, so nothing happens.
#pragma once

namespace engine {
class Scene;
}

namespace Loom::Avatar {
void ResetAllPartColors(engine::Scene& scene);
}  // namespace Loom::Avatar
