// Registers the engine's own reflected types (objects, components, value records).
// Call once at start-up, before any game module registers its types.
#pragma once

namespace engine {
void RegisterCoreTypes();
// Every engine module's types (core, assets, and whichever modules are linked in).
void RegisterEngineTypes();
}  // namespace engine
