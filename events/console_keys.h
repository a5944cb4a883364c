// The keys the console listens to, read from the UI layer's input state when it is built in
// (a build without it has no keyboard, so the keys never go down).
#pragma once

namespace Loom::GMES {

bool ConsoleToggleKeyDown();  // back-quote went down this frame
bool ConsoleSendKeyDown();    // Return went down this frame

}  // namespace Loom::GMES
