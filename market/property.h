// Item properties: key/value pairs that describe a definition (shared by all its instances)
// or one unique instance (its own values, which shadow the definition's).
//
// The value is a variables reference (V_Referance): a constant of one of five kinds, or a link
// to a variable asset, so an authored property can follow a variable. Own values of a unique
// item are always constants.
#pragma once

#include <memory>
#include <string>

#include "engine/reflect/type_builder.h"
#include "vars/v_referance.h"

namespace Loom::MKT {

using MKT_PropertyValue = VAR::V_Referance;
using MKT_PropertyKind = VAR::V_ReferanceType;

struct MKT_Property {
  std::string key = "<key>";
  VAR::V_Referance value;

  static void Reflect(engine::TypeBuilder<MKT_Property>& t);
};

using PropertyPtr = std::shared_ptr<MKT_Property>;

}  // namespace Loom::MKT
