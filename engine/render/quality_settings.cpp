/*
 * Keeps one process-wide quality level as an index into a fixed name list; smoothScaling() works
 * out its answer from that index at each call.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>

#include "engine/log/log.h"

namespace engine {

namespace {
int level = 3;  // "High": a desktop default that still leaves room to go up
}

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> n{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  return n;
}

int QualitySettings::GetQualityLevel() { return level; }

// The upper limit follows the name list: with six names, 9 becomes 5 (Ultra) and -1 becomes 0
// (Very Low), each with a warning.
void QualitySettings::SetQualityLevel(int index) {
  const int last = static_cast<int>(names().size()) - 1;
  const int clamped = std::clamp(index, 0, last);
  if (clamped != index)
    Log::Warning("Quality level " + std::to_string(index) + " does not exist; using " + std::to_string(clamped) + " (" +
                 names()[clamped] + ")");
  level = clamped;
}

// Medium is the first smooth level.
bool QualitySettings::smoothScaling() { return level >= 2; }

void QualitySettings::Reflect(TypeBuilder<QualitySettings>& t) {
  t.Static("names", &QualitySettings::names)
      .Static("GetQualityLevel", &QualitySettings::GetQualityLevel)
      .Static("SetQualityLevel", &QualitySettings::SetQualityLevel);
}

}  // namespace engine
