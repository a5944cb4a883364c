// Registers the variable types (the five value assets, the references, the display
// components) and connects the value assets to the database's value maps. Call once at
// start-up after RegisterDbTypes() (and the drawing module's types); safe to call again.
#pragma once

namespace Loom::VAR {
void RegisterVarsTypes();
}
