// What a market offers: products with prices per currency. A unique product sells one
// particular instance (which is also in the market's stock); a normal product sells any stock
// of its type.
#pragma once

#include <memory>
#include <vector>

#include "market/item_instance.h"

namespace Loom::MKT {

struct MKT_Price {
  TypePtr currency;
  float price = 0;        // per unit bought; below 0: not for sale in this currency
  float priceForGet = 0;  // per unit sold back; below 0: not bought back in this currency
  static void Reflect(engine::TypeBuilder<MKT_Price>& t);
};
using PricePtr = std::shared_ptr<MKT_Price>;

class MKT_Product {
 public:
  using ReflectBase = void;
  virtual ~MKT_Product() = default;
  std::vector<PricePtr> prices;
  // The type sold; none on the base.
  virtual TypePtr type() const { return nullptr; }
  static void Reflect(engine::TypeBuilder<MKT_Product>& t);

 protected:
  MKT_Product() = default;
};

class MKT_ProductUnique : public MKT_Product {
 public:
  using ReflectBase = MKT_Product;
  UniquePtr item;
  TypePtr type() const override { return item ? item->type : nullptr; }
  static void Reflect(engine::TypeBuilder<MKT_ProductUnique>& t);
};

class MKT_ProductNormal : public MKT_Product {
 public:
  using ReflectBase = MKT_Product;
  TypePtr item;
  TypePtr type() const override { return item; }
  static void Reflect(engine::TypeBuilder<MKT_ProductNormal>& t);
};

using ProductPtr = std::shared_ptr<MKT_Product>;

}  // namespace Loom::MKT
