// Registers the avatar's reflected types (the outfit record, the viewer, the part widgets).
// Call after the engine's, the drawing layer's, the variables' and the market model's types;
// safe to call more than once.
#pragma once

namespace Loom::Avatar {
void RegisterAvatarTypes();
}  // namespace Loom::Avatar
