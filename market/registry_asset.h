// MKT_Registry: an authored starting registry as a data asset, so a scene can carry a bare
// MKT_Manager and the designer keeps inventories, markets and equipment sets in data files.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/data_asset.h"

namespace Loom::MKT {

class Market;
class InventoryDefault;
class Equipments;

class MKT_Registry : public engine::DataAsset {
  DRESSUP_OBJECT(MKT_Registry, engine::DataAsset)

 public:
  std::vector<std::shared_ptr<Market>> markets;
  std::vector<std::shared_ptr<InventoryDefault>> inventories;
  std::vector<std::shared_ptr<Equipments>> equipments;
  static void Reflect(engine::TypeBuilder<MKT_Registry>& t);
};

}  // namespace Loom::MKT
