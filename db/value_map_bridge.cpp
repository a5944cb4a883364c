/*
 * Keeps one bridge for the process, empty until Install replaces all its hooks together.
 */
#include "db/value_map_bridge.h"

namespace Loom::DB {

ValueMapBridge& ValueMapBridge::Get() {
  static ValueMapBridge bridge;
  return bridge;
}

void ValueMapBridge::Install(ValueMapBridge bridge) { Get() = std::move(bridge); }

}  // namespace Loom::DB
