/*
 * Moves data between dynamically typed Values and raw memory described by a TypeDesc. MatchScore
 * decides whether a Value fits a type and how well; StoreValue relies on that decision before it
 * writes, and LoadValue goes the other way. The void pointers are cast according to the
 * descriptor's kind, so the caller must pass memory that really holds that type. Class types,
 * enums and containers are handled through the descriptor's own function hooks.
 */
#include "engine/reflect/convert.h"

#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "engine/reflect/type_info.h"

namespace engine {
namespace {

// The finite test matters because floor(infinity) equals infinity and would otherwise pass as
// whole.
bool IsWhole(double d) { return std::isfinite(d) && std::floor(d) == d; }

[[noreturn]] void Mismatch(const TypeDesc& d, const Value& v) {
  throw ConversionError("expected " + d.DisplayName() + ", got " + ValueKindName(v.kind()) +
                        (v.kind() == ValueKind::Boxed ? " " + v.AsBoxed().type->DisplayName() : ""));
}

nlohmann::ordered_json ToJson(const Value& v) {
  switch (v.kind()) {
    case ValueKind::None: return nullptr;
    case ValueKind::Bool: return v.AsBool();
    case ValueKind::Int: return v.AsInt();
    case ValueKind::Float: return v.AsFloat();
    case ValueKind::String: return v.AsString();
    // An object is written as its name only, not its contents.
    case ValueKind::Object: return v.AsObject()->name();
    case ValueKind::Boxed:
      // Boxed JSON is copied, so the result does not share the boxed document.
      if (v.AsBoxed().type->kind == TypeKind::Json) return *static_cast<const nlohmann::ordered_json*>(v.AsBoxed().data.get());
      throw ConversionError("a " + v.AsBoxed().type->DisplayName() + " has no JSON form here");
  }
  return nullptr;
}

}  // namespace

// Gives 2 for an exact fit, 1 for an accepted conversion and -1 for no fit, so candidates can be
// ranked. StoreValue treats a negative score as an error, so a conversion added here needs a
// matching branch there.
int MatchScore(const TypeDesc& d, const Value& v) {
  const ValueKind k = v.kind();
  switch (d.kind) {
    case TypeKind::Bool: return k == ValueKind::Bool ? 2 : -1;
    case TypeKind::Int32:
    case TypeKind::Int64:
      if (k == ValueKind::Int) return 2;
      // 3.0 is accepted for an integer with score 1; 2.5 is refused rather than rounded.
      if (k == ValueKind::Float && IsWhole(v.AsFloat())) return 1;
      return -1;
    case TypeKind::Float:
    case TypeKind::Double:
      if (k == ValueKind::Float) return 2;
      if (k == ValueKind::Int) return 1;
      return -1;
    case TypeKind::String: return k == ValueKind::String ? 2 : -1;
    case TypeKind::Enum:
      if (k == ValueKind::Int) return 1;
      // A string fits only if the enum knows that name. Enums score at most 1, because a Value
      // holds them as a number or a name.
      if (k == ValueKind::String && d.Enum() && d.Enum()->ValueOf(v.AsString())) return 1;
      return -1;
    case TypeKind::ObjectRef: {
      // None stands for a null reference.
      if (k == ValueKind::None) return 1;
      if (k != ValueKind::Object) return -1;
      const TypeInfo* want = d.Class();
      const TypeInfo& have = v.AsObject()->type();
      if (want == &have) return 2;
      // A derived object fits a reference to its base, below an exact class match.
      return want && have.IsA(*want) ? 1 : -1;
    }
    case TypeKind::SharedPtr:
    case TypeKind::Record: {
      // A pointer can be null, but a record is held by value and has no empty state.
      if (k == ValueKind::None) return d.kind == TypeKind::SharedPtr ? 1 : -1;
      if (k != ValueKind::Boxed) return -1;
      const TypeDesc* have = v.AsBoxed().type;
      const TypeInfo* want = d.Class();
      const TypeInfo* haveCls = have->Class();
      if (!want || !haveCls) return -1;
      if (want == haveCls) return 2;
      return haveCls->IsA(*want) ? 1 : -1;
    }
    // Everything except a boxed non-JSON value fits, always with score 1, so a more exact type
    // outranks it.
    case TypeKind::Json: return k == ValueKind::Boxed && v.AsBoxed().type->kind != TypeKind::Json ? -1 : 1;
    case TypeKind::List:
    case TypeKind::Map:
      // Containers are compared by descriptor address: the same descriptor object is required, and
      // there is no conversion element by element.
      return k == ValueKind::Boxed && v.AsBoxed().type == &d ? 2 : -1;
    case TypeKind::Void:
    case TypeKind::Events: return -1;
  }
  return -1;
}

void StoreValue(const TypeDesc& d, void* out, const Value& v) {
  // The branches below read the Value without checking its kind again; this test is what permits
  // that.
  if (MatchScore(d, v) < 0) Mismatch(d, v);
  switch (d.kind) {
    case TypeKind::Bool: *static_cast<bool*>(out) = v.AsBool(); return;
    case TypeKind::Int32: {
      double x = v.kind() == ValueKind::Int ? double(v.AsInt()) : v.AsFloat();
      // Checked before the cast, since converting an out-of-range double to an integer is
      // undefined. 2147483648 throws here.
      if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max())
        throw ConversionError("number out of range for int");
      *static_cast<std::int32_t*>(out) = static_cast<std::int32_t>(x);
      return;
    }
    case TypeKind::Int64:
      *static_cast<std::int64_t*>(out) = v.kind() == ValueKind::Int ? v.AsInt() : static_cast<std::int64_t>(v.AsFloat());
      return;
    case TypeKind::Float:
      *static_cast<float*>(out) = static_cast<float>(v.kind() == ValueKind::Int ? double(v.AsInt()) : v.AsFloat());
      return;
    case TypeKind::Double:
      *static_cast<double*>(out) = v.kind() == ValueKind::Int ? double(v.AsInt()) : v.AsFloat();
      return;
    case TypeKind::String: *static_cast<std::string*>(out) = v.AsString(); return;
    case TypeKind::Enum:
      // Dereferencing ValueOf is valid because MatchScore has already found the name.
      d.enumSet(out, v.kind() == ValueKind::Int ? v.AsInt() : *d.Enum()->ValueOf(v.AsString()));
      return;
    case TypeKind::ObjectRef:
      // The setter can still refuse the object after the score allowed it; that is reported as the
      // same mismatch.
      if (!d.refSet(out, v.AsObject())) Mismatch(d, v);
      return;
    case TypeKind::SharedPtr: {
      if (v.IsNone()) { d.ptrSet(out, nullptr, nullptr); return; }
      const Boxed& b = v.AsBoxed();
      // The class of the boxed object goes along with the pointer, since it may be derived from
      // the declared one.
      d.ptrSet(out, b.data, b.type->Class());
      return;
    }
    case TypeKind::Record: {
      const Boxed& b = v.AsBoxed();
      const TypeInfo* haveCls = b.type->Class();
      // A base part may lie at another address inside a derived object, so the pointer is
      // converted before copying.
      void* src = haveCls->CastTo(b.data.get(), *d.Class());
      d.copy(out, src);
      return;
    }
    // ToJson finishes before the assignment, so if it throws, the destination is unchanged.
    case TypeKind::Json: *static_cast<nlohmann::ordered_json*>(out) = ToJson(v); return;
    case TypeKind::List:
    case TypeKind::Map: d.copy(out, v.AsBoxed().data.get()); return;
    case TypeKind::Void:
    case TypeKind::Events: Mismatch(d, v);
  }
}

// Scalars and strings are copied out, shared pointers keep sharing their object, and records,
// containers and JSON are copied into a new box. Changing such a box does not change the source.
Value LoadValue(const TypeDesc& d, const void* in) {
  switch (d.kind) {
    case TypeKind::Void: return Value();
    case TypeKind::Bool: return Value(*static_cast<const bool*>(in));
    case TypeKind::Int32: return Value(std::int64_t{*static_cast<const std::int32_t*>(in)});
    case TypeKind::Int64: return Value(*static_cast<const std::int64_t*>(in));
    case TypeKind::Float: return Value(double{*static_cast<const float*>(in)});
    case TypeKind::Double: return Value(*static_cast<const double*>(in));
    case TypeKind::String: return Value(*static_cast<const std::string*>(in));
    case TypeKind::Enum: {
      auto n = d.enumGet(in);
      // A named enum value becomes its name; one without a name stays a number. StoreValue accepts
      // both forms.
      if (const EnumInfo* e = d.Enum())
        if (const std::string* name = e->NameOf(n)) return Value(*name);
      return Value(n);
    }
    case TypeKind::ObjectRef: return Value(d.refGet(in));
    case TypeKind::SharedPtr: {
      const TypeInfo* cls = nullptr;
      // Called only to learn the object's class; ownership comes from ptrShared below.
      d.ptrGet(in, &cls);
      auto sp = d.ptrShared(in);
      if (!sp) return Value();
      // Without a known class, the box falls back to the pointer's declared element type.
      return Value(Boxed{cls ? cls->desc : d.element, std::move(sp)});
    }
    case TypeKind::Record:
    case TypeKind::List:
    case TypeKind::Map:
    case TypeKind::Json: {
      auto copy = d.makeDefault();
      d.copy(copy.get(), in);
      // The box keeps the address of d, so the descriptor must outlive the Value. That address is
      // also what lets a list or map be stored back through the same descriptor.
      return Value(Boxed{&d, std::move(copy)});
    }
    case TypeKind::Events: return Value();
  }
  return Value();
}

}  // namespace engine
