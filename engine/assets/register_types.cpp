#include <fstream>
#include <sstream>

#include "engine/assets/assets.h"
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
  // Text tables and documents are plain files found by name.
  Assets::RegisterLoader(TypeInfoOf<TextAsset>(), {".csv", ".txt", ".md"},
                         [](const std::filesystem::path& file, std::string_view) -> std::unique_ptr<Object> {
                           std::ifstream in(file, std::ios::binary);
                           if (!in) return nullptr;
                           std::ostringstream ss;
                           ss << in.rdbuf();
                           auto t = std::make_unique<TextAsset>();
                           t->text = ss.str();
                           return t;
                         });
}

void RegisterEngineTypes() {
  RegisterCoreTypes();
  RegisterAssetTypes();
}

}  // namespace engine
