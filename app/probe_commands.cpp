// Script commands for checks that game time alone cannot make: how many assets of a class are
// alive (pictures freed once nothing shows them), and frames for a span of real time (network
// replies and retries take real time, however fast the headless frames run).
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/runner.h"
#include "engine/assets/assets.h"
#include "engine/reflect/registry.h"

namespace dressup {

void AddProbeCommands(ScriptCommands& commands) {
  commands.Add("count", "count TYPE", [](ScriptContext&, const std::string& a) {
    auto [name, rest] = SplitFirstToken(a);
    if (name.empty() || !rest.empty()) throw ScriptError("count takes one class name");
    const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(name);
    if (!type) throw ScriptError("unknown class '" + name + "'");
    std::cout << "[count] " << name << " " << engine::Assets::Loaded(*type).size() << std::endl;
  });
  commands.Add("waitreal", "waitreal SECONDS", [](ScriptContext& ctx, const std::string& a) {
    char* end = nullptr;
    const double s = std::strtod(a.c_str(), &end);
    if (a.empty() || *end != '\0' || !std::isfinite(s) || s < 0 || s > 60)
      throw ScriptError("waitreal takes seconds from 0 to 60");
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
    while (std::chrono::steady_clock::now() < until) {
      ctx.runFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
}

}  // namespace dressup
