// Registers the design-sharing types (the social client's and the avatar's first).
#pragma once

namespace Loom::Sharing {
void RegisterSharingTypes();
}
