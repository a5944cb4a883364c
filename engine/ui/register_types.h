// Registers the screen-layout layer's reflected types (rectangles, canvases, graphics,
// layout, controls, the event system). Registers the drawing types first; safe to call more
// than once.
#pragma once

namespace engine {
void RegisterUiTypes();
}  // namespace engine
