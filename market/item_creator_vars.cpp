// The grant that takes its count from a float variable; compiled with the variables module.
#include "market/item_creator.h"

#include "engine/log/log.h"
#include "vars/v_float_value.h"

namespace Loom::MKT {

void MKT_ItemCreator::GiveCountable(VAR::V_FloatValue* value) {
  if (!value) {
    engine::Log::Warning("MKT_ItemCreator.GiveCountable: no variable given");
    return;
  }
  GiveCountable(value->Value);
}

}  // namespace Loom::MKT
