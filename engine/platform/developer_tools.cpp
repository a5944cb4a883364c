/*
 * Holds one process-wide flag for developer tools; the build configuration picks its starting
 * value.
 */
#include "engine/platform/developer_tools.h"

namespace engine {

namespace {
#ifdef DRESSUP_DEVELOPER_BUILD
bool consoleAllowed = true;
#else
bool consoleAllowed = false;
#endif
}  // namespace

bool DeveloperTools::ConsoleAllowed() { return consoleAllowed; }
void DeveloperTools::AllowConsole(bool allowed) { consoleAllowed = allowed; }

}  // namespace engine
