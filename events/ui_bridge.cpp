// The hub's members that name sliders and labels, and the console keys (UI builds only).
#include "events/ui_bridge.h"

#include "engine/ui/input.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/platform/device.h"
#include "engine/render/audio_listener.h"
#include "engine/log/log.h"
#include "events/console_keys.h"
#include "events/game_manager.h"

namespace Loom::GMES {

bool ConsoleToggleKeyDown() { return engine::Input::GetKeyDown("BackQuote"); }
bool ConsoleSendKeyDown() { return engine::Input::GetKeyDown("Return"); }

void GameManager::getVolume(engine::Slider* slider) {
  if (!slider) {
    engine::Log::Error("GameManager getVolume has no slider");
    return;
  }
  // One way only: the slider takes the current volume, and moving it later changes nothing here.
  slider->SetValue(engine::AudioListener::volume());
}

void GameManager::getBatteryLevel(engine::Slider* slider) {
  if (!slider) {
    engine::Log::Error("GameManager getBatteryLevel has no slider");
    return;
  }
  slider->SetValue(engine::Device::BatteryLevel());
}

// A missing label still shares the screenshot, with an empty body.
void GameManager::ShareScreenshotWithText(engine::Text* text) { ShareScreenshotWithBody(text ? text->text() : ""); }

void GameManager::ShareGame() {
  // The handle may yield null, in which case the game is shared with an empty text.
  engine::Text* label = gameDescriptionForShare.get();
  ShareGameWithBody(label ? label->text() : "");
}

// Lists only members whose signature or type names a UI class; ShareGame takes no argument and is
// not among them. The build without the UI layer defines this function empty, so these names are
// then not added by it.
void ReflectGameManagerUi(engine::TypeBuilder<GameManager>& t) {
  t.Field("gameDescriptionForShare", &GameManager::gameDescriptionForShare)
      .Method("getVolume", &GameManager::getVolume)
      .Method("getBatteryLevel", &GameManager::getBatteryLevel)
      .Method("ShareScreenshotWithText", &GameManager::ShareScreenshotWithText);
}

}  // namespace Loom::GMES
