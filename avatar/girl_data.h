// One outfit of the avatar: for each of the 46 parts the name of what is shown there
// ("none" for nothing), plus "<Part>_color" entries holding "#RRGGBBAA".
//
// The entries keep the order of first insertion (overwriting keeps the place), because the
// outfit's JSON form, {"dic": {...}}, is what is published and compared as text.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/registry.h"

namespace Loom::Avatar {

class GirlData {
 public:
  engine::OrderedMap<std::string> dic;

  // The 46 part names in the order the default outfit inserts them.
  static const std::array<std::string_view, 46>& PartNames();

  // The value under `part`; std::out_of_range naming the part when the outfit lacks it.
  const std::string& Get(std::string_view part) const;
  void Set(const std::string& part, std::string value) { dic[part] = std::move(value); }
  bool Has(std::string_view part) const { return dic.contains(part); }

  std::shared_ptr<GirlData> Copy() const { return std::make_shared<GirlData>(*this); }
  engine::OrderedMap<std::string>& toDictionary() { return dic; }

  // The default outfit: Body kept from `previous` when it has one (else "Woman1"), Hair
  // derived from the body, every other part at its default.
  static std::shared_ptr<GirlData> Default(const GirlData* previous = nullptr);

  // "Part;Value[;ignored...]" -> {part, value}; nullopt without ';'.
  static std::optional<std::pair<std::string, std::string>> ParseAssignment(std::string_view exp);

  // Adds every part the outfit lacks with its default (Body first decides Hair) and says
  // which ones it added, so a record from elsewhere cannot leave the avatar half-built.
  std::vector<std::string> FillMissingParts();

  // The outfit's text form, {"dic":{...}} in entry order, written by the save serializer.
  std::string Serialize() const;
  // Reads an outfit text from elsewhere (the backend, an older build). Fills missing parts
  // with their defaults and says so in the log; text that does not read gives nullptr and
  // an error line, never an exception.
  static std::shared_ptr<GirlData> FromText(std::string_view text);

  friend bool operator==(const GirlData& a, const GirlData& b) { return a.dic == b.dic; }

  static void Reflect(engine::TypeBuilder<GirlData>& t);
};

}  // namespace Loom::Avatar
