#include "db/serializer_plan.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace Loom::DB::detail {

namespace {

std::size_t MemberCount(const engine::TypeInfo& cls) {
  std::size_t n = 0;
  for (const engine::TypeInfo* t = &cls; t; t = t->base) n += t->fields.size() + t->properties.size();
  return n;
}

bool Savable(const engine::TypeDesc& d) {
  // Editor-bound event lists are scene wiring, not player state.
  return d.kind != engine::TypeKind::Void && d.kind != engine::TypeKind::Events;
}

std::unique_ptr<ClassPlan> Build(const engine::TypeInfo& cls) {
  auto plan = std::make_unique<ClassPlan>();
  plan->cls = &cls;
  plan->isDataAsset = cls.isDataAsset;
  plan->signature = MemberCount(cls);
  cls.ForEachField([&](const engine::FieldInfo& f, const engine::TypeInfo& owner) {
    if (!f.saved || !Savable(*f.type)) return;
    MemberPlan m;
    m.name = f.name;
    m.type = f.type;
    m.field = &f;
    m.owner = &owner;
    m.ownerIsSelf = &owner == &cls;
    plan->members.push_back(std::move(m));
  });
  cls.ForEachProperty([&](const engine::PropertyInfo& p, const engine::TypeInfo& owner) {
    if (!p.saved || !p.get || !Savable(*p.type)) return;
    MemberPlan m;
    m.name = p.name;
    m.type = p.type;
    m.property = &p;
    m.owner = &owner;
    m.ownerIsSelf = &owner == &cls;
    plan->members.push_back(std::move(m));
  });
  // A derived class may hide a base member of the same name; the most-derived one wins on
  // reading, and writing keeps only that one so the text has no duplicate keys.
  std::vector<MemberPlan> unique;
  for (auto it = plan->members.rbegin(); it != plan->members.rend(); ++it) {
    bool seen = false;
    for (const auto& u : unique) seen = seen || u.name == it->name;
    if (!seen) unique.push_back(std::move(*it));
  }
  plan->members.assign(std::make_move_iterator(unique.rbegin()), std::make_move_iterator(unique.rend()));
  for (auto& m : plan->members) {
    m.mayShare = MayShare(*m.type);
    plan->mayShare = plan->mayShare || m.mayShare;
    plan->byName.emplace(std::string_view(m.name), &m);
  }
  // Names of an older saved form that a property still reads; a current member of the same
  // name wins.
  cls.ForEachProperty([&](const engine::PropertyInfo& p, const engine::TypeInfo& owner) {
    if (p.saved || !p.readFromOlderSaves || !p.set || !Savable(*p.type) || plan->byName.count(p.name)) return;
    MemberPlan m;
    m.name = p.name;
    m.type = p.type;
    m.property = &p;
    m.owner = &owner;
    m.ownerIsSelf = &owner == &cls;
    m.mayShare = MayShare(*m.type);
    plan->olderMembers.push_back(std::move(m));
  });
  for (auto& m : plan->olderMembers) plan->byName.emplace(std::string_view(m.name), &m);
  return plan;
}

}  // namespace

const ClassPlan& PlanFor(const engine::TypeInfo& cls) {
  static std::mutex mutex;
  static auto* plans = new std::unordered_map<const engine::TypeInfo*, std::unique_ptr<ClassPlan>>;
  std::lock_guard lock(mutex);
  auto& slot = (*plans)[&cls];
  if (!slot || slot->signature != MemberCount(cls)) {
    // An outdated plan is kept alive (not freed) in case a caller still holds it.
    if (slot) slot.release();
    slot = Build(cls);
  }
  return *slot;
}

bool MayShare(const engine::TypeDesc& type) {
  using engine::TypeKind;
  switch (type.kind) {
    case TypeKind::SharedPtr:
    case TypeKind::ObjectRef:
      return true;
    case TypeKind::List:
    case TypeKind::Map:
      return type.element && MayShare(*type.element);
    case TypeKind::Record: {
      // Records held by value cannot contain themselves, so this recursion ends.
      const engine::TypeInfo* cls = type.Class();
      if (!cls) return false;
      bool any = false;
      cls->ForEachField(
          [&](const engine::FieldInfo& f, const engine::TypeInfo&) { any = any || (f.saved && MayShare(*f.type)); });
      cls->ForEachProperty(
          [&](const engine::PropertyInfo& p, const engine::TypeInfo&) { any = any || (p.saved && MayShare(*p.type)); });
      return any;
    }
    default:
      return false;
  }
}

namespace {
template <class F>
std::size_t FormatReal(F value, char* out) {
  if (std::isnan(value)) {
    std::memcpy(out, "NaN", 3);
    return 3;
  }
  if (std::isinf(value)) {
    if (value < 0) {
      std::memcpy(out, "-Infinity", 9);
      return 9;
    }
    std::memcpy(out, "Infinity", 8);
    return 8;
  }
  auto res = std::to_chars(out, out + 30, value);
  std::size_t n = static_cast<std::size_t>(res.ptr - out);
  bool plain = true;
  for (std::size_t i = 0; i < n; ++i)
    if (out[i] == '.' || out[i] == 'e') plain = false;
  if (plain) {
    out[n++] = '.';
    out[n++] = '0';
  }
  return n;
}
}  // namespace

std::size_t FormatFloat(float value, char* out) { return FormatReal(value, out); }
std::size_t FormatDouble(double value, char* out) { return FormatReal(value, out); }

}  // namespace Loom::DB::detail
