/*
 * Builds read, load and write hooks for each value kind from one template and hands all five sets
 * to the database as a single bridge. The hooks capture nothing: reads and writes go through the
 * registry of their asset type on each call. Reads therefore reflect the assets registered at that
 * moment.
 */
#include "vars/database_bridge.h"

#include "db/value_map_bridge.h"
#include "engine/assets/assets.h"
#include "vars/v_boolean_value.h"
#include "vars/v_color_value.h"
#include "vars/v_float_value.h"
#include "vars/v_string_value.h"
#include "vars/v_vector3_value.h"

namespace Loom::VAR {

namespace {
template <class Asset, class V>
DB::ValueKindHooks<V> HooksFor() {
  DB::ValueKindHooks<V> h;
  h.read = [] {
    std::map<std::string, V> out;
    // A handle whose asset is gone gives null, and its name is left out.
    for (const auto& [name, handle] : ValueRegistry<Asset>::map())
      if (Asset* a = handle.get()) out.emplace(name, a->Value);
    return out;
  };
  h.loadAll = [] { engine::Assets::LoadAll<Asset>(); };
  h.write = [](const std::string& name, const V& value) {
    Asset* a = ValueRegistry<Asset>::Find(name);
    if (!a) return false;
    a->Value = value;  // directly: no expression, no notification
    return true;
  };
  return h;
}
}  // namespace

void InstallDatabaseBridge() {
  DB::ValueMapBridge b;
  b.floats = HooksFor<V_FloatValue, float>();
  b.bools = HooksFor<V_BooleanValue, bool>();
  b.colors = HooksFor<V_ColorValue, engine::Color>();
  b.strings = HooksFor<V_StringValue, std::string>();
  b.vector3s = HooksFor<V_Vector3Value, engine::Vector3>();
  DB::ValueMapBridge::Install(std::move(b));
}

}  // namespace Loom::VAR
