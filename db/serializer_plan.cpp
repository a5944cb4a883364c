#include "db/serializer_plan.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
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

MemberPlan PropertyMember(const engine::PropertyInfo& p, const engine::TypeInfo& owner, const engine::TypeInfo& cls) {
  MemberPlan m;
  m.name = p.name;
  m.type = p.type;
  m.property = &p;
  m.owner = &owner;
  m.ownerIsSelf = &owner == &cls;
  return m;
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
    plan->members.push_back(PropertyMember(p, owner, cls));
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
    MemberPlan m = PropertyMember(p, owner, cls);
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

namespace {

// Out of double's range: whether the numeral's magnitude is above it (else below it). The
// decimal exponent of its first significant digit decides; only values near 1e308 or 1e-324
// ever get here, so its sign is enough.
bool Overflows(std::string_view text) {
  std::size_t i = text[0] == '-' ? 1 : 0;
  std::int64_t magnitude = 0;
  bool significant = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (text[i] != '0') significant = true;
    if (significant && magnitude < (std::int64_t{1} << 40)) ++magnitude;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (significant) continue;
      if (text[i] != '0') significant = true;
      if (magnitude > -(std::int64_t{1} << 40)) --magnitude;
    }
  }
  if (!significant) return false;  // all zeros: zero, whatever the exponent
  --magnitude;                     // the exponent of the first significant digit
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t exponent = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      if (exponent < (std::int64_t{1} << 40)) exponent = exponent * 10 + (text[i] - '0');
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude > 0;
}

double ToDouble(std::string_view text) {
  if (text.find('N') != std::string_view::npos) return std::numeric_limits<double>::quiet_NaN();
  const bool negative = !text.empty() && text[0] == '-';
  if (text.find('I') != std::string_view::npos)
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  double d = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), d);
  if (res.ec == std::errc::result_out_of_range) {
    d = Overflows(text) ? std::numeric_limits<double>::infinity() : 0.0;
    if (negative) d = -d;
  } else if (res.ec != std::errc()) {
    d = std::numeric_limits<double>::quiet_NaN();  // the JSON reader delimits only valid numerals
  }
  return d;
}

}  // namespace

Numeral ParseNumeral(std::string_view text) {
  Numeral n;
  bool whole = !text.empty();
  for (char c : text)
    if (c == '.' || c == 'e' || c == 'E' || c == 'N' || c == 'I') whole = false;
  if (whole) {
    const char* end = text.data() + text.size();
    auto res = std::from_chars(text.data(), end, n.integer);
    if (res.ec == std::errc() && res.ptr == end) {
      if (n.integer != 0 || text[0] != '-') return n;  // "-0" is a signed zero, below
    } else if (text[0] != '-') {
      res = std::from_chars(text.data(), end, n.unsignedValue);
      if (res.ec == std::errc() && res.ptr == end) {
        n.kind = Numeral::Unsigned;
        return n;
      }
    }
  }
  n.kind = Numeral::Real;
  n.real = ToDouble(text);
  return n;
}

std::string TameNumerals(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (inString) {
      out += c;
      if (c == '\\' && i + 1 < text.size()) out += text[++i];
      else if (c == '"') inString = false;
      ++i;
      continue;
    }
    if (c == '"') {
      inString = true;
      out += c;
      ++i;
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t end = i + 1;
      bool exponent = false;
      while (end < text.size()) {
        const char d = text[end];
        if (d == 'e' || d == 'E') exponent = true;
        if (!((d >= '0' && d <= '9') || d == '.' || d == 'e' || d == 'E' || d == '+' || d == '-')) break;
        ++end;
      }
      std::string_view numeral = text.substr(i, end - i);
      // Only numerals that can trip the scanner; the others are kept exactly as written.
      // A numeral cut short ("1e", "-") is left for the reader to report.
      const char last = numeral.back();
      if ((exponent || numeral.size() > 300) && last >= '0' && last <= '9') {
        char buffer[40];
        const double d = ToDouble(numeral);
        if (std::isinf(d)) {
          out += d < 0 ? "-Infinity" : "Infinity";
        } else {
          auto res = std::to_chars(buffer, buffer + sizeof buffer, d);
          out.append(buffer, res.ptr);
        }
      } else {
        out.append(numeral);
      }
      i = end;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace Loom::DB::detail
