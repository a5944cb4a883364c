// The game's OutfitShop: the market registry's inventory "Inventory" and market "Market".
// Everything is looked up at each call, because the persistent state (which holds the
// registry) is replaced as a whole on reset and reload.
#include "avatar/outfit_shop.h"

#include "avatar/bullet_sink.h"
#include "avatar/screen_text.h"

#include "market/equipments.h"
#include "market/item.h"
#include "market/manager.h"
#include "market/market.h"

namespace Loom::Avatar {
namespace {

using namespace Loom::MKT;

class MarketOutfitShop final : public OutfitShop {
 public:
  // Both are needed: the inventory holds what is owned and the cart, the market holds the
  // products.
  bool Ready() const override { return Inv() && Mkt(); }

  bool IsItem(const std::string& value) const override { return MKT_Item::Find(value) != nullptr; }

  bool Owns(const std::string& value) const override {
    auto inv = Inv();
    MKT_Item* def = MKT_Item::Find(value);
    if (!inv || !def) return false;
    if (inv->Exists(*def->GetAsType(), 1)) return true;
    // A piece put into the shop's equipment left the inventory, and is still the player's.
    if (auto set = MKT_Manager::GetEquipments("Outfit"))
      for (const SlotPtr& slot : set->slots())
        if (slot && slot->item && slot->item->TypeName() == def->name()) return true;
    return false;
  }

  // The result is borrowed from the market and opaque to callers, who hand it back to AddToCart or
  // CartHas. Those cast it to MKT_ProductUnique without a check, so it must come from here, and it
  // should not be kept across a reset, which replaces the registry. Products without a price or of
  // another kind are skipped; the first match wins.
  const void* UniqueProductFor(const std::string& value) const override {
    auto market = Mkt();
    MKT_Item* def = MKT_Item::Find(value);
    if (!market || !def) return nullptr;
    for (const ProductPtr& p : market->products()) {
      if (!p || p->prices.empty()) continue;
      auto* unique = dynamic_cast<MKT_ProductUnique*>(p.get());
      if (!unique || !unique->item) continue;
      TypePtr type = unique->type();
      if (type && type->Is(def)) return unique;
    }
    return nullptr;
  }

  void ClearCart() override {
    if (auto inv = Inv()) Market::ClearCart(*inv);
  }

  // Buys one piece at the product's first price, the same one PriceOf reports, so the shown and
  // charged amounts agree.
  void AddToCart(const void* product) override {
    auto inv = Inv();
    auto market = Mkt();
    const auto* unique = static_cast<const MKT_ProductUnique*>(product);
    if (!inv || !market || !unique || unique->prices.empty()) return;
    const PricePtr& price = unique->prices.front();
    ItemRequest currency(inv->GetItem(price ? price->currency : nullptr), price ? price->price : 0);
    if (!market->AddToCart(ItemRequest(unique->item, 1), *inv, currency)) {
      // The player would otherwise wear it on, never told why the cart lacks it.
      std::string name = DisplayName(unique->item->TypeName(), ScreenLanguage());
      if (name.empty()) name = unique->item->TypeName();
      FireBullet("MessageBoxWarning '${item} cannot be bought here' 'item=" + name + "'");
    }
  }

  // Compares the item object, not the product, so a line made from another product with the same
  // item counts too.
  bool CartHas(const void* product) const override {
    auto inv = Inv();
    const auto* unique = static_cast<const MKT_ProductUnique*>(product);
    if (!inv || !unique) return false;
    for (const auto& line : Market::GetCart(*inv))
      if (line && line->product.item.get() == unique->item.get()) return true;
    return false;
  }

  // No inventory also reads as empty, so callers need Ready to tell that apart from a cart with
  // nothing in it.
  bool CartEmpty() const override {
    auto inv = Inv();
    return !inv || Market::GetCart(*inv).empty();
  }

  // Gives nullopt, not a price of 0, when there is no unique product or its first price has no
  // currency.
  std::optional<Price> PriceOf(const std::string& value) const override {
    const auto* unique = static_cast<const MKT_ProductUnique*>(UniqueProductFor(value));
    if (!unique || unique->prices.empty() || !unique->prices.front() || !unique->prices.front()->currency) return std::nullopt;
    return Price{unique->prices.front()->currency->name(), unique->prices.front()->price};
  }

  float Balance(const std::string& currency) const override {
    auto inv = Inv();
    MKT_Item* def = MKT_Item::Find(currency);
    return inv && def ? inv->Count(*def->GetAsType()) : 0;
  }

  // Tries the asked language, then language 0; an empty text counts as missing. An empty result
  // means no name was found, and AddToCart then shows the type name.
  std::string DisplayName(const std::string& value, int lang) const override {
    MKT_Item* def = MKT_Item::Find(value);
    if (!def) return {};
    for (const std::string& key : {DisplayNameKey(lang), DisplayNameKey(0)})
      if (PropertyPtr p = def->GetProperty(key); p && !p->value.stringValue().empty()) return p->value.stringValue();
    return {};
  }

 private:
  static std::shared_ptr<Inventory> Inv() { return MKT_Manager::GetInventory("Inventory"); }
  static std::shared_ptr<Market> Mkt() { return MKT_Manager::GetMarket("Market"); }
};

// Not owned: whoever installs a shop must keep it alive until it is replaced.
OutfitShop* installed = nullptr;

}  // namespace

// The game's shop is built on the first call and holds no state of its own. Installing nullptr
// brings it back.
OutfitShop& OutfitShop::Current() {
  static MarketOutfitShop game;
  return installed ? *installed : game;
}

void OutfitShop::Install(OutfitShop* shop) { installed = shop; }

}  // namespace Loom::Avatar
