// DatabaseVersionUpdate: one step of a data migration (previousVersion -> updateVersion, the
// work itself in the editor-bound list onUpdate). The event hub holds the steps and runs
// RunVersionUpdates over them when it is created. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/event_list.h"
#include "engine/reflect/type_builder.h"

namespace Loom::DB {

struct DatabaseVersionUpdate {
  std::int32_t previousVersion = 0;
  std::int32_t updateVersion = 0;
  engine::EventList onUpdate;

  static void Reflect(engine::TypeBuilder<DatabaseVersionUpdate>& t) {
    t.Field("previousVersion", &DatabaseVersionUpdate::previousVersion)
        .Field("updateVersion", &DatabaseVersionUpdate::updateVersion)
        .Field("onUpdate", &DatabaseVersionUpdate::onUpdate);
  }
};

// Applies, again and again, the first step (in list order) whose previousVersion equals
// Database::Instance()->version: its onUpdate runs, then version becomes its updateVersion.
// So 0->1, 1->2, 2->3 all apply in one call whatever their order. A step with equal versions
// is reported and ends the chain. Steps that lead back to an earlier version would repeat
// forever; the chain stops (and says so) once more steps were applied than the list holds.
void RunVersionUpdates(std::vector<DatabaseVersionUpdate>& updates);

}  // namespace Loom::DB
