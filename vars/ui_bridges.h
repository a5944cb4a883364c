// The value assets' bridges to screen controls (sliders, toggles, labels, images, input
// fields, layout rectangles) are registered here, apart from the rest of each kind, because
// they are the part that follows the UI layer.
#pragma once

namespace Loom::VAR {
void RegisterUiBridges();
}
