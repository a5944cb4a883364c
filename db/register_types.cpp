/*
 * Registers the saved database types with the engine's reflection registry, under the qualified
 * names by which they can be looked up. The engine's own types go in first, then the status
 * enumeration, then the three classes. A static flag makes repeated calls return at once, and it
 * is set before the work starts.
 */
#include "db/register_types.h"

#include "db/database.h"
#include "db/database_version_update.h"
#include "engine/core/register_types.h"

namespace Loom::DB {

void RegisterDbTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterEngineTypes();
  using S = DatabaseSources::STATE;
  engine::RegisterEnum<S>("Loom.DB.DatabaseSources.STATE", {{"FAILED2LOAD", 0},
                                                            {"FAILED2SAVE", 1},
                                                            {"SAVED", 2},
                                                            {"LOADED", 3},
                                                            {"LOADING", 4},
                                                            {"SAVING", 5},
                                                            {"IDLE", 6}});
  engine::Register<KestrelProfile>("Loom.DB.KestrelProfile");
  engine::Register<DatabaseVersionUpdate>("Loom.DB.DatabaseVersionUpdate");
  engine::Register<Database>("Loom.DB.Database");
}

}  // namespace Loom::DB
