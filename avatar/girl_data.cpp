/*
 * Builds, completes, reads and writes outfits, with one table of defaults behind it all. The
 * table's order becomes the entry order of a default outfit, the order of PartNames and the order
 * of the reflected properties. Hair is computed from Body, so the body is settled before any other
 * part is filled in. Text from elsewhere goes through FromText, which parses it and then hands it
 * to FillMissingParts.
 */
#include "avatar/girl_data.h"

#include "db/database_serializer.h"
#include "engine/log/log.h"

namespace Loom::Avatar {
namespace {

// Order matters: entries are inserted in this order and the text form keeps it, so moving a row
// changes the text of a default outfit. The size must match the number of rows, because a shorter
// list would still compile and leave blank parts at the end. The values beside Body and Hair are
// not read, since DefaultOf answers those two names before searching.
constexpr std::array<std::pair<std::string_view, std::string_view>, 46> kDefaults = {{
    {"Body", ""},  // from the previous outfit, else "Woman1"
    {"Eye", "Shine"},
    {"EyeShadow", "none"},
    {"EyelashUp", "none"},
    {"EyelashDown", "none"},
    {"Hair", ""},  // the body with "Woman" replaced by "Hair"
    {"Blusher", "none"},
    {"Nail", "nail"},
    {"Lips", "none"},
    {"Background", "0default"},
    {"Earing", "none"},
    {"Necklace", "none"},
    {"Bracelet", "none"},
    {"Bag", "none"},
    {"Shoes", "none"},
    {"Bottom", "none"},
    {"Cardigan", "none"},
    {"Top", "none"},
    {"Sock", "none"},
    {"UnderUp", "none"},
    {"UnderDown", "none"},
    {"UnderSwimsuit", "none"},
    {"Accessory", "none"},
    {"Glove", "none"},
    {"Dress", "none"},
    {"Ring", "none"},
    {"Anklet", "none"},
    {"Piercing", "none"},
    {"Postiche", "none"},
    {"Belt", "none"},
    {"AccessoriesHead", "none"},
    {"AccessoriesHandLeft", "none"},
    {"AccessoriesHandRight", "none"},
    {"AccessoriesHandDouble", "none"},
    {"AccessoriesBody", "none"},
    {"AccessoriesNeck", "none"},
    {"AccessoriesEye", "none"},
    {"AccessoriesFace", "none"},
    {"TattooUpArm", "none"},
    {"TattooLowArm", "none"},
    {"TattooBody", "none"},
    {"TattooNeck", "none"},
    {"TattooHead", "none"},
    {"TattooUpLeg", "none"},
    {"TattooLowLeg", "none"},
    {"TattooAnkle", "none"},
}};

// Replaces each "Woman" and copies the rest, so "Woman12" gives "Hair12". A body name without that
// word comes back unchanged.
std::string HairFor(const std::string& body) {
  std::string out;
  for (std::size_t i = 0; i < body.size();) {
    // compare() stops at the end of the string, so a tail shorter than five characters simply does
    // not match.
    if (body.compare(i, 5, "Woman") == 0) {
      out += "Hair";
      i += 5;
    } else {
      out += body[i++];
    }
  }
  return out;
}

// `body` must already be decided by the caller. The final "none" answers a name that is not in the
// table.
std::string DefaultOf(std::string_view part, const std::string& body) {
  if (part == "Body") return body;
  if (part == "Hair") return HairFor(body);
  for (const auto& [name, value] : kDefaults)
    if (name == part) return std::string(value);
  return "none";
}

}  // namespace

const std::array<std::string_view, 46>& GirlData::PartNames() {
  // Built once, on the first call. The views point at the table's string literals, so they stay
  // valid for the whole run.
  static const std::array<std::string_view, 46> names = [] {
    std::array<std::string_view, 46> n{};
    for (std::size_t i = 0; i < kDefaults.size(); ++i) n[i] = kDefaults[i].first;
    return n;
  }();
  return names;
}

// The reference leads into the outfit's own entry, so a caller should copy the value before
// changing the outfit.
const std::string& GirlData::Get(std::string_view part) const {
  if (const std::string* v = dic.find(part)) return *v;
  throw std::out_of_range("outfit has no part " + std::string(part));
}

// Only the body is taken over: a previous outfit with Body "Woman3" gives "Woman3" and "Hair3",
// while its clothes and "_color" entries are left behind.
std::shared_ptr<GirlData> GirlData::Default(const GirlData* previous) {
  auto out = std::make_shared<GirlData>();
  std::string body = previous && previous->Has("Body") ? previous->Get("Body") : "Woman1";
  for (const auto& [part, value] : kDefaults) out->dic[std::string(part)] = DefaultOf(part, body);
  return out;
}

// For "Top;TopTee;x" the first ';' is at 3 and the rest is "TopTee;x", cut at its own ';' to give
// {"Top", "TopTee"}. With no second ';' the whole rest is the value, and "Top;" gives an empty
// one.
std::optional<std::pair<std::string, std::string>> GirlData::ParseAssignment(std::string_view exp) {
  auto semi = exp.find(';');
  if (semi == std::string_view::npos) return std::nullopt;
  std::string_view rest = exp.substr(semi + 1);
  return std::make_pair(std::string(exp.substr(0, semi)), std::string(rest.substr(0, rest.find(';'))));
}

std::vector<std::string> GirlData::FillMissingParts() {
  std::vector<std::string> added;
  // Body has to exist before the loop: Get would throw without it, and a missing Hair is derived
  // from it.
  if (!Has("Body")) {
    dic["Body"] = "Woman1";
    added.push_back("Body");
  }
  const std::string body = Get("Body");
  for (const auto& [part, value] : kDefaults) {
    if (Has(part)) continue;
    // Existing entries keep their value and place. Missing ones are inserted after them, so a
    // completed outfit can have another entry order than a default one.
    dic[std::string(part)] = DefaultOf(part, body);
    added.emplace_back(part);
  }
  return added;
}

std::string GirlData::Serialize() const { return DB::DatabaseSerializer::Serialize(*this); }

std::shared_ptr<GirlData> GirlData::FromText(std::string_view text) {
  std::shared_ptr<GirlData> out;
  try {
    out = DB::DatabaseSerializer::Deserialize<GirlData>(text);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("GirlData unreadable outfit: ") + e.what());
    return nullptr;
  }
  // The reader can also return a null pointer without throwing, so this case needs its own check
  // before the outfit is used.
  if (!out) {
    engine::Log::Error("GirlData unreadable outfit: null");
    return nullptr;
  }
  std::vector<std::string> added = out->FillMissingParts();
  if (!added.empty()) {
    std::string list;
    // Joins the names into one warning, such as "Body, Hair", instead of logging a line per part.
    for (const auto& p : added) list += (list.empty() ? "" : ", ") + p;
    engine::Log::Warning("GirlData filled missing parts with defaults: " + list);
  }
  return out;
}

void GirlData::Reflect(engine::TypeBuilder<GirlData>& t) {
  t.Field("dic", &GirlData::dic);
  // One text property per part, for event lists and scripts; the saved form is "dic" alone.
  for (std::string_view part : PartNames()) {
    // The accessors outlive this loop, so each captures its own copy of the name. Reading goes
    // through Get and therefore throws when the outfit lacks the part.
    std::string key(part);
    t.Property(
        key, [key](const GirlData& g) { return g.Get(key); },
        [key](GirlData& g, const std::string& v) { g.Set(key, v); });
  }
  t.Method("Copy", &GirlData::Copy);
  t.Method("Serialize", &GirlData::Serialize);
}

}  // namespace Loom::Avatar
