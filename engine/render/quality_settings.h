// Quality levels: a fixed list of names and the current level. Applying a level sets how
// textures are scaled when drawn (levels 0-1 nearest pixel, higher ones smooth). Main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/reflect/registry.h"

namespace engine {

class QualitySettings {
 public:
  // "Very Low", "Low", "Medium", "High", "Very High", "Ultra".
  static const std::vector<std::string>& names();
  static int GetQualityLevel();
  // Clamped to the list; a level outside it logs a warning and takes the nearest one.
  static void SetQualityLevel(int index);
  // Whether the current level asks for smooth texture scaling (read by the renderer).
  static bool smoothScaling();

  static void Reflect(TypeBuilder<QualitySettings>& t);
};

}  // namespace engine
