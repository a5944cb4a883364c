// A market's definition (MKT_Market, authored) and its run-time stock (MKT_MarketInstance).
// The stock is built from the authored arrays the first time it is read and is what the save
// keeps; the authored arrays matter only for records taken from the authored registry.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "market/inventory_contents.h"
#include "market/product.h"

namespace Loom::MKT {

class MKT_MarketInstance : public MKT_Inventory {
  DRESSUP_OBJECT(MKT_MarketInstance, MKT_Inventory)

 public:
  TrackedList<ProductPtr> products;

  // Indices into `products` of the products of a type name, in order (kept in step with the
  // array by its version, like the contents' indexes).
  const std::vector<int>& ProductsOfType(const std::string& typeName) const;

  static void Reflect(engine::TypeBuilder<MKT_MarketInstance>& t);

 private:
  mutable std::uint64_t productsVersion_ = 0;
  mutable std::unordered_map<std::string, std::vector<int>> byType_;
};

class MKT_Market : public engine::DataAsset {
  DRESSUP_OBJECT(MKT_Market, engine::DataAsset)

 public:
  std::vector<std::shared_ptr<MKT_ProductUnique>> uniqueProducts;
  std::vector<std::shared_ptr<MKT_ProductNormal>> normalProducts;
  std::vector<CountablePtr> countablesAtInventory;
  std::vector<UniquePtr> uniquesAtInventory;

  // The stock, built on first read.
  MKT_MarketInstance* Instance() const;
  void SetInstance(MKT_MarketInstance* instance) { instance_ = instance; }

  static void Reflect(engine::TypeBuilder<MKT_Market>& t);

 private:
  mutable engine::Handle<MKT_MarketInstance> instance_;
};

}  // namespace Loom::MKT
