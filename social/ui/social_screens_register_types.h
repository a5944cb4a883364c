// Registers the social screens' components with the type registry (called by the client's
// registration, so a scene that has the client can place its screens).
#pragma once

namespace Loom::Social {

void RegisterSocialScreenTypes();

}  // namespace Loom::Social
