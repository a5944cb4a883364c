// Registers the event system's reflected types (hub, listeners, reactors, gate, console).
// Call once at start-up after the engine's, the drawing module's and the database's types.
#pragma once

namespace Loom::GMES {
void RegisterEventsTypes();
}  // namespace Loom::GMES
