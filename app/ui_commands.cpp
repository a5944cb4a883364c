// Script commands of the input and drawing layers: click, drag, type, key, touch, screenshot.
#include "app/runner.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace dressup {

void AddUiCommands(ScriptCommands& commands) { (void)commands; }

}  // namespace dressup
