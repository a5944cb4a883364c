// ValueMapBridge: how the database reaches the stored variable assets without depending on
// the variables module (which sits above it). The variables module installs the hooks at
// start-up; until then the five value maps read as empty and every written key is reported
// as unknown.
//
// Per kind: `read` gives name -> current value of every registered asset of that kind that
// asks to be stored; `loadAll` loads every packaged asset of the kind (loading registers
// them); `write` sets the named asset's value directly (no notification, no expression) and
// returns false when no asset of that name is registered. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/math.h"

namespace Loom::DB {

template <class V>
struct ValueKindHooks {
  std::function<std::map<std::string, V>()> read;
  std::function<void()> loadAll;
  std::function<bool(const std::string& name, const V& value)> write;
};

struct ValueMapBridge {
  ValueKindHooks<float> floats;
  ValueKindHooks<bool> bools;
  ValueKindHooks<engine::Color> colors;
  ValueKindHooks<std::string> strings;
  ValueKindHooks<engine::Vector3> vector3s;

  // The installed hooks (empty ones at first).
  static ValueMapBridge& Get();
  static void Install(ValueMapBridge bridge);
};

}  // namespace Loom::DB
