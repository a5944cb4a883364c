/*
 * Answers questions about registered classes and enumerations by walking their tables. Lookups
 * follow `base` upward from the most-derived class, so the nearest declaration is met first, while
 * the ForEach walks and BeforeSerialize recurse into the base before handling their own level.
 * TypeDesc finds its class or enumeration through TypeRegistry on first use and keeps the pointer.
 * Results are pointers into the registered tables, so those vectors must not grow while a result
 * is held.
 */
#include "engine/reflect/type_info.h"

#include <stdexcept>

#include "engine/reflect/registry.h"

namespace engine {

const char* TypeKindName(TypeKind kind) {
  switch (kind) {
    case TypeKind::Void: return "void";
    case TypeKind::Bool: return "bool";
    case TypeKind::Int32: return "int";
    case TypeKind::Int64: return "long";
    case TypeKind::Float: return "float";
    case TypeKind::Double: return "double";
    case TypeKind::String: return "string";
    case TypeKind::Enum: return "enumeration";
    case TypeKind::Record: return "record";
    case TypeKind::SharedPtr: return "shared record";
    case TypeKind::ObjectRef: return "object reference";
    case TypeKind::List: return "list";
    case TypeKind::Map: return "map";
    case TypeKind::Json: return "json";
    case TypeKind::Events: return "event list";
  }
  // Reached only by a value outside the listed enumerators; a new kind needs its own case above.
  return "?";
}

// A lookup that yields null is not remembered, so a descriptor used before its class is registered
// tries again on the next call. Kinds that name no class give null without asking the registry.
const TypeInfo* TypeDesc::Class() const {
  if (!cls_ && (kind == TypeKind::Record || kind == TypeKind::SharedPtr || kind == TypeKind::ObjectRef))
    cls_ = TypeRegistry::Get().Find(classCpp);
  return cls_;
}

const EnumInfo* TypeDesc::Enum() const {
  if (!enum_ && kind == TypeKind::Enum) enum_ = TypeRegistry::Get().FindEnum(classCpp);
  return enum_;
}

// The registered name wins; the descriptor's own name is the fallback while the class or
// enumeration cannot be found. Containers recurse, so a list of lists of X reads "list<list<X>>".
// List and Map need a non-null `element`, and a map shows only that element type.
std::string TypeDesc::DisplayName() const {
  switch (kind) {
    case TypeKind::Record:
    case TypeKind::SharedPtr:
    case TypeKind::ObjectRef:
      if (const TypeInfo* c = Class()) return c->name;
      return name;
    case TypeKind::Enum:
      if (const EnumInfo* e = Enum()) return e->name;
      return name;
    case TypeKind::List: return "list<" + element->DisplayName() + ">";
    case TypeKind::Map: return "map<" + element->DisplayName() + ">";
    default: return name;
  }
}

// Compares addresses, not names, so a class must be represented by one TypeInfo object throughout.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// A derived field hides a base field of the same name. `owner` receives the declaring class, which
// matters because FieldInfo::address expects an object of that class: convert the pointer with
// CastTo first. On a miss, `owner` is left untouched.
const FieldInfo* TypeInfo::FindField(std::string_view n, const TypeInfo** owner) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == n) {
        if (owner) *owner = t;
        return &f;
      }
  return nullptr;
}

const PropertyInfo* TypeInfo::FindProperty(std::string_view n, const TypeInfo** owner) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& p : t->properties)
      if (p.name == n) {
        if (owner) *owner = t;
        return &p;
      }
  return nullptr;
}

// Nothing is hidden here, unlike in FindField: a base operation with the same name and parameters
// as a derived one is listed too, after it.
std::vector<std::pair<const MethodInfo*, const TypeInfo*>> TypeInfo::FindMethods(std::string_view n) const {
  std::vector<std::pair<const MethodInfo*, const TypeInfo*>> out;
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& m : t->methods)
      if (m.name == n) out.emplace_back(&m, t);
  return out;
}

bool TypeInfo::HasMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& m : t->methods)
      if (m.name == n) return true;
  return false;
}

// The callback gets the declaring class as its second argument, because an object pointer may need
// converting to that class before the field is read.
void TypeInfo::ForEachField(const std::function<void(const FieldInfo&, const TypeInfo&)>& f) const {
  if (base) base->ForEachField(f);
  for (const auto& x : fields) f(x, *this);
}

void TypeInfo::ForEachProperty(const std::function<void(const PropertyInfo&, const TypeInfo&)>& f) const {
  if (base) base->ForEachProperty(f);
  for (const auto& x : properties) f(x, *this);
}

void TypeInfo::BeforeSerialize(void* object) const {
  if (!object) return;
  // Each hook takes a pointer to its own class, so the object is converted one level before
  // recursing. Bases finish first, and a derived hook can build on what they wrote.
  if (base && toBase) base->BeforeSerialize(toBase(object));
  if (beforeSerialize) beforeSerialize(object);
}

// Compares before converting, so a cast to the same class returns `p` unchanged. Each step applies
// `toBase` because a base may sit at a different address inside the object; from C through B to A
// that is two conversions. An unrelated ancestor and a link without `toBase` both end in the
// throw.
void* TypeInfo::CastTo(void* p, const TypeInfo& ancestor) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    if (t == &ancestor) return p;
    if (!t->toBase) break;
    p = t->toBase(p);
  }
  throw std::logic_error(name + " is not a " + ancestor.name);
}

std::string TypeInfo::DisplayName(const MethodInfo& m) {
  // The opening and closing pieces each carry a space, which is why an empty parameter list shows
  // two.
  std::string out = m.name + " ( ";
  for (std::size_t i = 0; i < m.params.size(); ++i) {
    if (i) out += " , ";
    out += m.params[i]->DisplayName();
  }
  out += " )";
  return out;
}

// Runs most-derived first, with fields, properties and then operations at each level. Duplicates
// stay, so a name declared in both a class and its base appears twice.
std::vector<std::string> TypeInfo::BoolMemberNames() const {
  std::vector<std::string> out;
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const auto& f : t->fields)
      if (f.type->kind == TypeKind::Bool) out.push_back(f.name);
    for (const auto& p : t->properties)
      if (p.type->kind == TypeKind::Bool) out.push_back(p.name);
    for (const auto& m : t->methods)
      if (m.result->kind == TypeKind::Bool) out.push_back(DisplayName(m));
  }
  return out;
}

// When several names share a number, the first listed wins.
const std::string* EnumInfo::NameOf(std::int64_t v) const {
  for (const auto& [n, x] : values)
    if (x == v) return &n;
  return nullptr;
}

// Returns a pointer so that an unknown name (null) stays distinct from a member whose value is 0.
// The loop binds by reference, so the address is that of the table entry and not of a local copy.
const std::int64_t* EnumInfo::ValueOf(std::string_view n) const {
  for (const auto& [name, x] : values)
    if (name == n) return &x;
  return nullptr;
}

}  // namespace engine
