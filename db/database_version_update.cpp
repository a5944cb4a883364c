/*
 * Follows a chain of migration steps until none starts at the database's current version. Each
 * round reads that version afresh, picks a step, runs its listeners and stores the new version.
 * The loop's progress therefore lives in the database, not in a position in the list.
 */
#include "db/database_version_update.h"

#include <string>

#include "db/database.h"
#include "engine/log/log.h"

namespace Loom::DB {

void RunVersionUpdates(std::vector<DatabaseVersionUpdate>& updates) {
  std::size_t applied = 0;
  for (;;) {
    const std::int32_t current = Database::Instance()->version;
    DatabaseVersionUpdate* step = nullptr;
    for (auto& u : updates)
      if (u.previousVersion == current) {
        step = &u;
        break;
      }
    if (!step) return;
    if (step->previousVersion == step->updateVersion) {
      engine::Log::Error("DatabaseVersionUpdate Error : previousVersion and updateVersion is same");
      return;
    }
    // With steps 0->1 and 1->0 both run, then the third round sees 2 >= 2 and stops at version 0.
    if (applied++ >= updates.size()) {
      engine::Log::Error("DatabaseVersionUpdate Error : the updates lead back to version " + std::to_string(current));
      return;
    }
    // Copied before the callback, so nothing after it reads through step.
    const std::int32_t previous = step->previousVersion;
    const std::int32_t next = step->updateVersion;
    step->onUpdate.Invoke();
    // The migration may have replaced the database (a reset); read it again.
    Database::Instance()->version = next;
    engine::Log::Info("DatabaseVersionUpdate " + std::to_string(previous) + " -> " + std::to_string(next));
  }
}

}  // namespace Loom::DB
