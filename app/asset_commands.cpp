// Script commands about the asset store: how many assets of a class are alive, so a script can
// check that pictures are freed once nothing shows them.
#include <iostream>

#include "app/runner.h"
#include "engine/assets/assets.h"
#include "engine/reflect/registry.h"

namespace dressup {

void AddAssetCommands(ScriptCommands& commands) {
  commands.Add("count", "count TYPE", [](ScriptContext&, const std::string& a) {
    auto [name, rest] = SplitFirstToken(a);
    if (name.empty() || !rest.empty()) throw ScriptError("count takes one class name");
    const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(name);
    if (!type) throw ScriptError("unknown class '" + name + "'");
    std::cout << "[count] " << name << " " << engine::Assets::Loaded(*type).size() << std::endl;
  });
}

}  // namespace dressup
