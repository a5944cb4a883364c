/*
 * Works out what a dynamic value currently holds and turns it into text. ToString branches on
 * kind(), not on the raw variant, so an emptied handle or box is caught before its contents are
 * touched.
 */
#include "engine/reflect/value.h"

#include <fmt/format.h>

#include "engine/reflect/type_desc.h"

namespace engine {

const char* ValueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::None: return "none";
    case ValueKind::Bool: return "bool";
    case ValueKind::Int: return "int";
    case ValueKind::Float: return "float";
    case ValueKind::String: return "string";
    case ValueKind::Object: return "object";
    case ValueKind::Boxed: return "value";
  }
  return "?";
}

// The case numbers are positions in the variant `v_`, so reordering its alternatives means
// renumbering here. Index 0, the empty state, falls to the default.
ValueKind Value::kind() const {
  switch (v_.index()) {
    case 1: return ValueKind::Bool;
    case 2: return ValueKind::Int;
    case 3: return ValueKind::Float;
    case 4: return ValueKind::String;
    case 5: return std::get<Handle<Object>>(v_) ? ValueKind::Object : ValueKind::None;
    case 6: return std::get<Boxed>(v_).data ? ValueKind::Boxed : ValueKind::None;
    default: return ValueKind::None;
  }
}

// Gives null when another kind is held, whereas the other accessors throw std::bad_variant_access.
Object* Value::AsObject() const {
  if (auto* h = std::get_if<Handle<Object>>(&v_)) return h->get();
  return nullptr;
}

std::string Value::ToString() const {
  switch (kind()) {
    case ValueKind::None: return "null";
    case ValueKind::Bool: return AsBool() ? "True" : "False";
    case ValueKind::Int: return std::to_string(AsInt());
    // Floats were widened to double on the way in, so a Value made from 0.1f prints as
    // 0.10000000149011612.
    case ValueKind::Float: return fmt::format("{}", AsFloat());
    case ValueKind::String: return AsString();
    case ValueKind::Object: return AsObject()->name();
    case ValueKind::Boxed: return "<" + AsBoxed().type->DisplayName() + ">";
  }
  return "";
}

}  // namespace engine
