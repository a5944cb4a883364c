/*
 * Finds a bool member by name through reflection, reads it on the target object and turns the
 * result into a gate's answer. value() repeats the lookup on each read, then takes a field by
 * address, a property through its getter, or a method's result using the stored arguments. The
 * failures it detects read as false. Fire() compares that value with `blockWhen`, after filling in
 * arguments that Awake has not yet rebuilt.
 */
#include "events/bullet_wall.h"

#include "engine/log/log.h"
#include "engine/reflect/convert.h"
#include "engine/reflect/invoke.h"
#include "engine/reflect/registry.h"

namespace Loom::GMES {

std::optional<BulletWallMember> BulletWall::GetMemberInfo(const engine::Object* component, const std::string& member) {
  // Every non-bool member has the empty display name and reads as false; so does "".
  if (!component || member.empty()) return std::nullopt;
  // Same walk as TypeInfo::BoolMemberNames, so the first match is the first name listed.
  for (const engine::TypeInfo* t = &component->type(); t; t = t->base) {
    // Within one class a field wins over a property and a property over a method; a derived class
    // is searched before its base, so its member hides a base member of the same name.
    for (const auto& f : t->fields)
      if (f.type->kind == engine::TypeKind::Bool && f.name == member) return BulletWallMember{&f, nullptr, nullptr, t};
    for (const auto& p : t->properties)
      if (p.type->kind == engine::TypeKind::Bool && p.name == member) return BulletWallMember{nullptr, &p, nullptr, t};
    for (const auto& m : t->methods)
      if (m.result->kind == engine::TypeKind::Bool && engine::TypeInfo::DisplayName(m) == member)
        return BulletWallMember{nullptr, nullptr, &m, t};
  }
  return std::nullopt;
}

std::vector<std::string> BulletWall::GetBools(const engine::TypeInfo& type) { return type.BoolMemberNames(); }

bool BulletWall::value() const {
  engine::Object* target = component.get();
  if (!target) return false;
  auto found = GetMemberInfo(target, member);
  if (!found) return false;
  // The member may belong to a base class, so the object's address is taken as the declaring class
  // before it is read or called.
  void* self = engine::AddressAs(*target, *found->owner);
  if (found->field) return *static_cast<const bool*>(found->field->address(self));
  if (found->property) {
    bool out = false;
    found->property->get(self, &out);
    return out;
  }
  const engine::MethodInfo& m = *found->method;
  // Checked before the call so that invoke gets one value per parameter: "AtLeast ( int )" with
  // nothing stored logs 0 against 1 and reads as false.
  if (parameters.size() != m.params.size()) {
    engine::Log::Error("BulletWall " + member + " takes " + std::to_string(m.params.size()) + " arguments, " +
                       std::to_string(parameters.size()) + " are stored");
    return false;
  }
  std::vector<engine::Value> args;
  args.reserve(parameters.size());
  for (const auto& p : parameters) args.push_back(p.value);
  // Only a failed conversion becomes false here; other exceptions leave value() and pass through
  // Fire to the caller.
  try {
    engine::Value r = m.invoke(m.isStatic ? nullptr : self, args);
    if (r.kind() != engine::ValueKind::Bool) {
      engine::Log::Error("BulletWall " + member + " did not give a bool");
      return false;
    }
    return r.AsBool();
  } catch (const engine::ConversionError& e) {
    engine::Log::Error("BulletWall " + member + " cannot take its stored arguments: " + e.what());
    return false;
  }
}

bool BulletWall::Fire(const std::string&) {
  // A gate on a hidden event object never woke; its arguments may not be rebuilt yet.
  for (auto& p : parameters)
    if (p.value.IsNone() && !p.typeName.empty()) p.OnAfterDeserialize();
  // False is not the same as open: with IS_NOT a missing member blocks (false != true), with IS it
  // lets the later reactors run (false != false).
  return !blocks();
}

void BulletWall::Awake() {
  // Scene data sets only the typed fields of each argument; rebuild the values from them.
  for (auto& p : parameters) p.OnAfterDeserialize();
}

void BulletWall::Reflect(engine::TypeBuilder<BulletWall>& t) {
  t.Field("component", &BulletWall::component)
      .Field("component_id", &BulletWall::component_id)
      .Field("member", &BulletWall::member)
      .Field("parameters", &BulletWall::parameters)
      .Field("paramater_count", &BulletWall::paramater_count)
      .Field("blockWhen", &BulletWall::blockWhen)
      .ReadOnly("isNot", &BulletWall::isNot)
      .ReadOnly("value", &BulletWall::value)
      .ReadOnly("blocks", &BulletWall::blocks)
      .Method("Fire", &BulletWall::Fire);
}

}  // namespace Loom::GMES
