/*
 * Gives a source that overrides nothing its neutral behaviour, a null load, a save without effect
 * and a time of 0, and turns each status into the name that log lines show.
 */
#include "db/database_sources.h"

#include "db/database.h"

namespace Loom::DB {

std::shared_ptr<Database> DatabaseSources::Load() { return nullptr; }
void DatabaseSources::Save(const Database&, int) {}
int DatabaseSources::time() { return 0; }

const char* StateName(DatabaseSources::STATE state) {
  using S = DatabaseSources::STATE;
  switch (state) {
    case S::FAILED2LOAD:
      return "FAILED2LOAD";
    case S::FAILED2SAVE:
      return "FAILED2SAVE";
    case S::SAVED:
      return "SAVED";
    case S::LOADED:
      return "LOADED";
    case S::LOADING:
      return "LOADING";
    case S::SAVING:
      return "SAVING";
    case S::IDLE:
      return "IDLE";
  }
  return "?";
}

}  // namespace Loom::DB
