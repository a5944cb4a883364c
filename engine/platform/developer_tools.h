// Developer tools: whether this run may show tools meant for the game's developers and testers
// (the bullet console, which can fire any event, purchases included). Players never get them: a
// release build starts with them off, and only the `--console` command-line flag (or a build
// configured with DRESSUP_DEVELOPER_BUILD) turns them on. Main thread only.
#pragma once

namespace engine {

class DeveloperTools {
 public:
  static bool ConsoleAllowed();
  static void AllowConsole(bool allowed);
};

}  // namespace engine
