// The screen the game draws to: size in pixels and dots per inch. The window host sets
// them when it opens and when the window changes size; the draw phase keeps the size in
// step with the renderer. Before any host opens: 800 x 600 at 96 dpi. Main thread only.
#pragma once

#include <functional>

#include "engine/reflect/registry.h"

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();  // 96 when the display does not say

  static void SetSize(int width, int height);
  static void SetDpi(float dpi);

  // Asks the window host to change the size, as a player resizing the window would (scripts
  // and tests use it). The host keeps the size within what it can draw; false when no host
  // takes requests.
  static bool RequestSize(int width, int height);
  static void SetSizeRequestHandler(std::function<bool(int, int)> handler);

  static void Reflect(TypeBuilder<Screen>& t);
};

}  // namespace engine
