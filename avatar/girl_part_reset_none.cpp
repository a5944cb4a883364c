// Builds without the drawing layer have no colourable pieces.
#include "avatar/girl_part_reset.h"

namespace Loom::Avatar {
void ResetAllPartColors(engine::Scene&) {}
}  // namespace Loom::Avatar
