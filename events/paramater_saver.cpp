/*
 * Carries one dynamically typed value through serialization by holding it twice: as an
 * engine::Value and in the typed field that typeName selects. The constructors fill both forms,
 * OnBeforeSerialize copies value into its typed field, and OnAfterDeserialize rebuilds value from
 * that field. Reflect lists typeName and the typed fields but not value, so what is saved depends
 * on that copy having run first.
 */
#include "events/paramater_saver.h"

#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/reflect/convert.h"
#include "engine/reflect/registry.h"

namespace Loom::GMES {

namespace {
template <class T>
std::string NameOf() {
  return engine::TypeOf<T>().DisplayName();
}
}  // namespace

ParamaterSaver::ParamaterSaver(std::int32_t v) : value(v), typeName(NameOf<std::int32_t>()), integer(v) {}
ParamaterSaver::ParamaterSaver(std::int64_t v) : value(v), typeName(NameOf<std::int64_t>()), lon(v) {}
ParamaterSaver::ParamaterSaver(float v) : value(v), typeName(NameOf<float>()), floa(v) {}
ParamaterSaver::ParamaterSaver(double v) : value(v), typeName(NameOf<double>()), doubl(v) {}
ParamaterSaver::ParamaterSaver(std::string v) : value(v), typeName(NameOf<std::string>()), str(std::move(v)) {}
ParamaterSaver::ParamaterSaver(bool v) : value(v), typeName(NameOf<bool>()), boll(v) {}
ParamaterSaver::ParamaterSaver(engine::Color v) : value(engine::ToValue(v)), typeName(NameOf<engine::Color>()), color(v) {}
ParamaterSaver::ParamaterSaver(engine::Vector3 v) : value(engine::ToValue(v)), typeName(NameOf<engine::Vector3>()), v3(v) {}
ParamaterSaver::ParamaterSaver(engine::Vector3Int v)
    : value(engine::ToValue(v)), typeName(NameOf<engine::Vector3Int>()), v3i(v) {}
ParamaterSaver::ParamaterSaver(engine::Vector2 v) : value(engine::ToValue(v)), typeName(NameOf<engine::Vector2>()), v2(v) {}
ParamaterSaver::ParamaterSaver(engine::Vector2Int v)
    : value(engine::ToValue(v)), typeName(NameOf<engine::Vector2Int>()), v2i(v) {}
// The name comes from the object's run-time type, not from engine::Object, and a null pointer
// therefore sets none. Objects use type().name, where the other constructors use DisplayName().
ParamaterSaver::ParamaterSaver(engine::Object* v) : value(v), go(v) {
  if (v) typeName = v->type().name;
}

void ParamaterSaver::OnBeforeSerialize() {
  switch (value.kind()) {
    case engine::ValueKind::None: return;
    case engine::ValueKind::Bool: typeName = NameOf<bool>(); boll = value.AsBool(); return;
    // One kind covers both integer widths, so the typeName already present decides. 5000000000 is
    // kept whole in lon only if typeName names the 64-bit type beforehand; otherwise the value is
    // narrowed to 32 bits.
    case engine::ValueKind::Int:
      // A value made from an int stays an int; only a declared long keeps 64 bits.
      if (typeName == NameOf<std::int64_t>()) lon = value.AsInt();
      else { typeName = NameOf<std::int32_t>(); integer = static_cast<std::int32_t>(value.AsInt()); }
      return;
    // The same rule as for integers: the number goes to doubl only when typeName already says
    // double, and is otherwise narrowed to float.
    case engine::ValueKind::Float:
      if (typeName == NameOf<double>()) doubl = value.AsFloat();
      else { typeName = NameOf<float>(); floa = static_cast<float>(value.AsFloat()); }
      return;
    case engine::ValueKind::String: typeName = NameOf<std::string>(); str = value.AsString(); return;
    case engine::ValueKind::Object:
      if (engine::Object* o = value.AsObject()) { go = engine::Handle<engine::Object>(o); typeName = o->type().name; }
      return;
    case engine::ValueKind::Boxed: {
      const engine::Boxed& b = value.AsBoxed();
      // Tries one typed field against the boxed value. The type must be exactly T, compared by the
      // address of its TypeInfo, and that check is what makes the cast below valid. On a mismatch
      // neither the field nor typeName is touched.
      auto take = [&](auto& field) {
        using T = std::remove_reference_t<decltype(field)>;
        if (b.type != &engine::TypeOf<T>()) return false;
        field = *static_cast<const T*>(b.data.get());
        typeName = NameOf<T>();
        return true;
      };
      // The chain stops at the first field that accepts the value, so at most one is written.
      if (take(color) || take(v3) || take(v3i) || take(v2) || take(v2i)) return;
      engine::Log::Error("ParamaterSaver cannot store a value of type " + (b.type ? b.type->DisplayName() : "?"));
      return;
    }
  }
}

// Returns false only when typeName matches no usable type. An empty name is a valid record that
// holds no value.
bool ParamaterSaver::OnAfterDeserialize() {
  if (typeName.empty()) {
    value = engine::Value();
    return true;
  }
  if (typeName == NameOf<std::int32_t>()) value = engine::Value(integer);
  else if (typeName == NameOf<std::int64_t>()) value = engine::Value(lon);
  else if (typeName == NameOf<float>()) value = engine::Value(floa);
  else if (typeName == NameOf<double>()) value = engine::Value(doubl);
  else if (typeName == NameOf<std::string>()) value = engine::Value(str);
  else if (typeName == NameOf<bool>()) value = engine::Value(boll);
  else if (typeName == NameOf<engine::Color>()) value = engine::ToValue(color);
  else if (typeName == NameOf<engine::Vector3>()) value = engine::ToValue(v3);
  else if (typeName == NameOf<engine::Vector3Int>()) value = engine::ToValue(v3i);
  else if (typeName == NameOf<engine::Vector2>()) value = engine::ToValue(v2);
  else if (typeName == NameOf<engine::Vector2Int>()) value = engine::ToValue(v2i);
  else {
    // An engine object: the game's full class name first, then the short name alone.
    const engine::TypeInfo* t = engine::TypeRegistry::Get().Find(typeName);
    // For example, "Game.Items.Chest" is retried as "Chest". A name without a dot gets no second
    // lookup.
    if (!t) {
      auto dot = typeName.find_last_of('.');
      if (dot != std::string::npos) t = engine::TypeRegistry::Get().Find(std::string_view(typeName).substr(dot + 1));
    }
    // A registered type that is not an object is refused as well, since go can hold only objects.
    if (!t || !t->isObject) {
      engine::Log::Error("ParamaterSaver unknown type '" + typeName + "'");
      value = engine::Value();
      return false;
    }
    // The type found above only confirms that the name is known; the object itself comes from go.
    value = engine::Value(go.get());
  }
  return true;
}

void ParamaterSaver::Reflect(engine::TypeBuilder<ParamaterSaver>& t) {
  t.Field("typeName", &ParamaterSaver::typeName)
      .Field("go", &ParamaterSaver::go)
      .Field("str", &ParamaterSaver::str)
      .Field("floa", &ParamaterSaver::floa)
      .Field("lon", &ParamaterSaver::lon)
      .Field("integer", &ParamaterSaver::integer)
      .Field("doubl", &ParamaterSaver::doubl)
      .Field("color", &ParamaterSaver::color)
      .Field("boll", &ParamaterSaver::boll)
      .Field("v3", &ParamaterSaver::v3)
      .Field("v3i", &ParamaterSaver::v3i)
      .Field("v2", &ParamaterSaver::v2)
      .Field("v2i", &ParamaterSaver::v2i);
  // Savers write the typed fields; a value set at run time must reach them first.
  t.BeforeSerialize(&ParamaterSaver::OnBeforeSerialize);
}

}  // namespace Loom::GMES
