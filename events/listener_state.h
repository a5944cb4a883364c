// What a listener answers when a bullet reaches it: ACCEPT counts the bullet as handled (so
// the hub does not warn that nobody took it), PASS does not.
#pragma once

namespace Loom::GMES {

enum class ListenerState { ACCEPT = 0, PASS = 1 };

}  // namespace Loom::GMES
