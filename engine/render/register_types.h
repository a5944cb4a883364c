// Registers the drawing module's reflected types (textures, sprites, fonts, cameras,
// sprite renderers, lights, audio, screen, quality levels) and the asset loaders for
// image and font files. Calls RegisterEngineTypes() first; safe to call more than once.
#pragma once

namespace engine {
void RegisterRenderTypes();
}  // namespace engine
