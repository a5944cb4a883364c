// The hub's members that name UI-layer types (sliders, labels). They live in one file that
// is built only with the UI layer, so the rest of the event system builds and tests without it.
#pragma once

#include "engine/reflect/type_builder.h"

namespace Loom::GMES {
class GameManager;
// Adds getVolume, getBatteryLevel, ShareScreenshotWithText and gameDescriptionForShare.
void ReflectGameManagerUi(engine::TypeBuilder<GameManager>& t);
}  // namespace Loom::GMES
