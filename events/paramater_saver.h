// ParamaterSaver: one stored argument of a condition gate's method, of any simple type.
//
// `value` is what the gate passes; it is not saved itself. Scene data and the saved form
// carry `typeName` and the one typed field that matches it. OnBeforeSerialize fills those
// from `value`; OnAfterDeserialize rebuilds `value` from them (a gate calls it when it wakes,
// since scene data only ever sets the typed fields). Type names are the reflection's: "int",
// "long", "float", "double", "string", "bool", "engine.Color", "engine.Vector3",
// "engine.Vector3Int", "engine.Vector2", "engine.Vector2Int", or an engine object class
// (full name first, then the short name alone).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/reflect/type_builder.h"
#include "engine/reflect/value.h"

namespace Loom::GMES {

struct ParamaterSaver {
  ParamaterSaver() = default;
  ParamaterSaver(std::int32_t v);
  ParamaterSaver(std::int64_t v);
  ParamaterSaver(float v);
  ParamaterSaver(double v);
  ParamaterSaver(std::string v);
  ParamaterSaver(const char* v) : ParamaterSaver(std::string(v)) {}
  ParamaterSaver(bool v);
  ParamaterSaver(engine::Color v);
  ParamaterSaver(engine::Vector3 v);
  ParamaterSaver(engine::Vector3Int v);
  ParamaterSaver(engine::Vector2 v);
  ParamaterSaver(engine::Vector2Int v);
  ParamaterSaver(engine::Object* v);

  engine::Value value;

  std::string typeName;
  engine::Handle<engine::Object> go;
  std::string str;
  float floa = 0;
  std::int64_t lon = 0;
  std::int32_t integer = 0;
  double doubl = 0;
  engine::Color color{};
  bool boll = false;
  engine::Vector3 v3{};
  engine::Vector3Int v3i{};
  engine::Vector2 v2{};
  engine::Vector2Int v2i{};

  void OnBeforeSerialize();
  // False (and a log line naming it) when typeName names no known type.
  bool OnAfterDeserialize();

  static void Reflect(engine::TypeBuilder<ParamaterSaver>& t);
};

}  // namespace Loom::GMES
