// Connects the stored variable assets to the database's five value maps (floatValues,
// boolValues, colorValues, stringValues, vector3Values): reading lists every registered
// asset by name, writing loads the packaged assets of the kind and sets the named ones.
// Installed by RegisterVarsTypes(); safe to install again. Main thread only.
#pragma once

namespace Loom::VAR {
void InstallDatabaseBridge();
}
