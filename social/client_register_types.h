// Reflected types of the social client and its account panel.
#pragma once

namespace Loom::Social {
void RegisterSocialClientTypes();
}
