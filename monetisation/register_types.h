// Reflected types of the rewards, timers and sound groups.
#pragma once

namespace Loom::Rewards {
void RegisterMonetisationTypes();
}
