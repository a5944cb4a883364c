// Reflected types of the presentation components.
#pragma once

namespace Loom::Presentation {
void RegisterPresentationTypes();
}
