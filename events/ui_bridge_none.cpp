// Builds without the UI layer: no sliders or labels exist, so these only say so.
#include "engine/log/log.h"
#include "events/console_keys.h"
#include "events/game_manager.h"
#include "events/ui_bridge.h"

namespace Loom::GMES {

void ReflectGameManagerUi(engine::TypeBuilder<GameManager>&) {}

bool ConsoleToggleKeyDown() { return false; }
bool ConsoleSendKeyDown() { return false; }

void GameManager::getVolume(engine::Slider*) { engine::Log::Error("GameManager getVolume needs the UI layer"); }
void GameManager::getBatteryLevel(engine::Slider*) {
  engine::Log::Error("GameManager getBatteryLevel needs the UI layer");
}
void GameManager::ShareScreenshotWithText(engine::Text*) { ShareScreenshotWithBody(""); }
void GameManager::ShareGame() { ShareGameWithBody(""); }

}  // namespace Loom::GMES
