// Runs the game: loads a scene and drives its frame loop, in a window or headless.
// Headless runs use a fixed step of 1/60 s and may follow a script (docs/script.md).
#pragma once

#include "app/options.h"
#include "app/script.h"

namespace dressup {

// Registers every reflected type of the engine and the game, base classes first.
void RegisterAllTypes();

// Returns the process exit code: 0, or 2 when the scene, the script or the command line fails.
int Run(const Options& options);

// The standard commands plus those of the input and drawing layers.
ScriptCommands AllCommands();

}  // namespace dressup
