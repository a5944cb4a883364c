/*
 * Hands a string to a catcher object through one process-wide slot: a filled slot takes the value,
 * an empty one leads to a call by name.
 */
#include "events/parameter_catchers.h"

#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/reflect/invoke.h"

namespace Loom::GMES {

namespace {
ParameterCatchers::Writer& Installed() {
  static ParameterCatchers::Writer w;
  return w;
}
}  // namespace

void ParameterCatchers::Install(Writer writer) { Installed() = std::move(writer); }

void ParameterCatchers::Write(engine::Object& catcher, const std::string& value) {
  // An empty std::function tests false, so Install(nullptr) selects the call below. Exceptions
  // from an installed writer reach the caller.
  if (auto& w = Installed()) {
    w(catcher, value);
    return;
  }
  try {
    engine::Value arg(value);
    engine::InvokeMethod(catcher, "Set", std::span<const engine::Value>(&arg, 1));
  } catch (const std::exception& e) {
    engine::Log::Error("GameManager parameter catcher '" + catcher.name() + "' cannot take a value: " + e.what());
  }
}

}  // namespace Loom::GMES
