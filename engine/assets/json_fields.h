// Reading reflected values from JSON (scene files, script `set`) and writing them back as
// JSON (script `dump`). Driven by type descriptors; references to objects are resolved
// through a caller-supplied resolver, so scenes, templates and scripts can each say what a
// path means.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/reflect/type_desc.h"

namespace engine {

class Object;
class TypeInfo;

using Json = nlohmann::ordered_json;

// A value that does not fit; `where` is a JSON pointer into the document ("/objects/0/...").
class JsonFieldError : public std::runtime_error {
 public:
  JsonFieldError(std::string where, const std::string& what)
      : std::runtime_error(what), where_(std::move(where)) {}
  const std::string& where() const { return where_; }

 private:
  std::string where_;
};

// Resolves a reference object ({"object": ...}, {"component": ..., "type": ...},
// {"asset": ...}, {"template": ...}) to an engine object of (at least) class `want`.
// Throws JsonFieldError (with `where`) when it names nothing.
using RefResolver = std::function<Object*(const Json& ref, const TypeInfo* want, const std::string& where)>;

void ReadJsonValue(const TypeDesc& d, void* out, const Json& j, const std::string& where, const RefResolver& refs);

// Sets a field or a property (through its setter) of an object of class `type` at `obj`
// (the most-derived address). Unknown member: JsonFieldError.
void ReadJsonMember(const TypeInfo& type, void* obj, const std::string& member, const Json& j,
                    const std::string& where, const RefResolver& refs);

// How an object reference is written by WriteJsonValue.
using RefWriter = std::function<Json(const Object*)>;
Json WriteJsonValue(const TypeDesc& d, const void* in, const RefWriter& refs);
// Every field and readable property of an object of class `type`.
Json WriteJsonObject(const TypeInfo& type, const void* obj, const RefWriter& refs);

}  // namespace engine
