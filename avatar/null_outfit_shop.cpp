// Builds without the market model: no inventory, no market, nothing is an item.
#include "avatar/outfit_shop.h"

namespace Loom::Avatar {
namespace {

class NoShop final : public OutfitShop {
 public:
  bool Ready() const override { return false; }
  bool IsItem(const std::string&) const override { return false; }
  bool Owns(const std::string&) const override { return false; }
  const void* UniqueProductFor(const std::string&) const override { return nullptr; }
  void ClearCart() override {}
  void AddToCart(const void*) override {}
  bool CartHas(const void*) const override { return false; }
  bool CartEmpty() const override { return true; }
};

OutfitShop* installed = nullptr;

}  // namespace

OutfitShop& OutfitShop::Current() {
  static NoShop none;
  return installed ? *installed : none;
}

void OutfitShop::Install(OutfitShop* shop) { installed = shop; }

}  // namespace Loom::Avatar
