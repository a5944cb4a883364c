/*
 * Puts a newly built item into an inventory found by name. Both kinds of grant resolve the
 * inventory first and check the template second, and log and return without adding when either is
 * absent. The new instance shares the template's type object but is itself a separate object, so
 * repeated grants don't hand out the template.
 */
#include "market/item_creator.h"

#ifdef MKT_WITH_VARS
#include "vars/v_float_value.h"
#endif

#include <cmath>

#include "engine/log/log.h"
#include "market/inventory.h"
#include "market/manager.h"

namespace Loom::MKT {

// Without a template this passes 0, and the float overload then reports the missing template.
void MKT_ItemCreator::GiveCountable() { GiveCountable(countable ? countable->count : 0.0f); }

void MKT_ItemCreator::GiveCountable(float value) {
  auto inv = MKT_Manager::GetInventory(targetInventory);
  if (!inv) {
    engine::Log::Info(targetInventory + " is not found [MKT_ItemCreator.GiveCountable]");
    return;
  }
  if (!countable || !countable->type) {
    engine::Log::Warning("MKT_ItemCreator " + name() + ": no countable template; nothing given");
    return;
  }
  // NaN would spread through any sum it joins. Zero and negative counts pass this test and go to
  // Add.
  if (!std::isfinite(value)) {
    engine::Log::Warning("MKT_ItemCreator " + name() + ": count is not a number; nothing given");
    return;
  }
  inv->Add(std::make_shared<MKT_ItemCountable>(countable->type, value));
}

void MKT_ItemCreator::GiveUnique() {
  auto inv = MKT_Manager::GetInventory(targetInventory);
  if (!inv) {
    engine::Log::Info(targetInventory + " is not found [MKT_ItemCreator.GiveUnique]");
    return;
  }
  if (!unique || !unique->type) {
    engine::Log::Warning("MKT_ItemCreator " + name() + ": no unique template; nothing given");
    return;
  }
  // This constructor copies property values, so later SetValue calls on the given item leave the
  // template alone.
  inv->Add(std::make_shared<MKT_ItemUnique>(unique->type, unique->properties));
}

void MKT_ItemCreator::Reflect(engine::TypeBuilder<MKT_ItemCreator>& t) {
  t.Field("targetInventory", &MKT_ItemCreator::targetInventory)
      .Field("countable", &MKT_ItemCreator::countable)
      .Field("unique", &MKT_ItemCreator::unique);
  t.Method("GiveCountable", static_cast<void (MKT_ItemCreator::*)()>(&MKT_ItemCreator::GiveCountable));
  t.Method("GiveCountable", static_cast<void (MKT_ItemCreator::*)(float)>(&MKT_ItemCreator::GiveCountable));
#ifdef MKT_WITH_VARS
  t.Method("GiveCountable",
           static_cast<void (MKT_ItemCreator::*)(VAR::V_FloatValue*)>(&MKT_ItemCreator::GiveCountable));
#endif
  t.Method("GiveUnique", &MKT_ItemCreator::GiveUnique);
}

}  // namespace Loom::MKT
