#include "engine/assets/data_asset.h"
#include "engine/core/register_types.h"
#include "engine/core/event_list.h"

namespace engine {

// Modules above the core (screen layout, drawing) add theirs through this hook list, so
// the core does not depend on them.
void RegisterAssetTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  Register<DataAsset>("engine.DataAsset").isDataAsset = true;
  Register<TextAsset>("engine.TextAsset");
}

void RegisterEngineTypes() {
  RegisterCoreTypes();
  RegisterAssetTypes();
}

}  // namespace engine
