/*
 * Works on a live object by name: it calls methods and reads or writes members through dynamic
 * Values. Each access starts from the object's runtime TypeInfo, finds the member together with
 * the class that declares it, and shifts the object's address to that class, because the stored
 * accessors cast straight to it. A name that is not found ends in CallError.
 */
#include "engine/reflect/invoke.h"

#include "engine/core/object.h"
#include "engine/reflect/convert.h"

namespace engine {

const MethodInfo* ResolveOverload(const TypeInfo& type, std::string_view method, std::span<const Value> args,
                                  const TypeInfo** owner) {
  const MethodInfo* best = nullptr;
  int bestScore = -1;
  for (const auto& [m, declaring] : type.FindMethods(method)) {
    if (m->params.size() != args.size()) continue;
    int score = 0;
    for (std::size_t i = 0; i < args.size() && score >= 0; ++i) {
      int s = MatchScore(*m->params[i], args[i]);
      // One argument that does not fit rejects the candidate. Otherwise scores add up: one exact
      // and one converted argument give 2 + 1 = 3 and lose to two exact ones at 4.
      score = s < 0 ? -1 : score + s;
    }
    // Strictly greater, so a rejected candidate at -1 never wins, a method without parameters can
    // win with 0, and a tie keeps the one found first.
    if (score > bestScore) {
      bestScore = score;
      best = m;
      if (owner) *owner = declaring;
    }
  }
  return best;
}

// The cast to void* yields the start of the complete object, whichever base part the reference was
// bound to.
void* ObjectAddress(Object& o) { return dynamic_cast<void*>(&o); }

void* AddressAs(Object& o, const TypeInfo& owner) { return o.type().CastTo(ObjectAddress(o), owner); }

namespace {
std::string ArgKinds(std::span<const Value> args) {
  std::string s = "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) s += ", ";
    s += ValueKindName(args[i].kind());
  }
  return s + ")";
}
}  // namespace

Value InvokeMethod(Object& target, std::string_view method, std::span<const Value> args) {
  const TypeInfo& type = target.type();
  const TypeInfo* owner = nullptr;
  const MethodInfo* m = ResolveOverload(type, method, args, &owner);
  if (!m) {
    if (!type.HasMethod(method))
      throw CallError("unknown operation " + type.name + "." + std::string(method));
    std::string sigs;
    for (const auto& [cand, decl] : type.FindMethods(method)) sigs += " " + TypeInfo::DisplayName(*cand);
    throw CallError("no overload of " + type.name + "." + std::string(method) + " takes " + ArgKinds(args) +
                    "; there are:" + sigs);
  }
  return m->invoke(AddressAs(target, *owner), args);
}

Value GetMember(Object& target, std::string_view member) {
  const TypeInfo& type = target.type();
  const TypeInfo* owner = nullptr;
  if (const FieldInfo* f = type.FindField(member, &owner)) {
    if (f->secret) throw CallError(type.name + "." + std::string(member) + " is a credential: it can be set, not read");
    return LoadValue(*f->type, f->address(AddressAs(target, *owner)));
  }
  if (const PropertyInfo* p = type.FindProperty(member, &owner)) {
    // The getter assigns into its output, so a constructed value of the property's type has to be
    // there first.
    auto tmp = p->type->makeDefault();
    p->get(AddressAs(target, *owner), tmp.get());
    return LoadValue(*p->type, tmp.get());
  }
  throw CallError("unknown member " + type.name + "." + std::string(member));
}

void SetMember(Object& target, std::string_view member, const Value& v) {
  const TypeInfo& type = target.type();
  const TypeInfo* owner = nullptr;
  if (const FieldInfo* f = type.FindField(member, &owner)) {
    StoreValue(*f->type, f->address(AddressAs(target, *owner)), v);
    return;
  }
  if (const PropertyInfo* p = type.FindProperty(member, &owner)) {
    if (!p->set) throw CallError("read-only property " + type.name + "." + std::string(member));
    // Converting into a temporary means a value that does not fit throws before the setter has
    // run.
    auto tmp = p->type->makeDefault();
    StoreValue(*p->type, tmp.get(), v);
    p->set(AddressAs(target, *owner), tmp.get());
    return;
  }
  throw CallError("unknown member " + type.name + "." + std::string(member));
}

}  // namespace engine
