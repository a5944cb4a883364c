// Registers the language system's types (Dil, its dictionaries and controllers, the language
// detector, the font converter). Call once at start-up after RegisterVarsTypes() and the
// UI and event types; safe to call again.
#pragma once

namespace Loom::DIL {
void RegisterLangTypes();
}
