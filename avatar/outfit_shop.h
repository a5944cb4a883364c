// OutfitShop: what the avatar needs to know of the market model — which looks are items,
// which the player owns, which unique product sells each, and the player's cart — in one
// small seam. The game's shop reads the inventory "Inventory" and the market "Market" of the
// market registry; tests put a shop of their own in place.
//
// Products are told apart by identity only (the pointer is never followed by callers).
// Main thread only.
#pragma once

#include <optional>
#include <string>

namespace Loom::Avatar {

class OutfitShop {
 public:
  virtual ~OutfitShop() = default;

  // The shop in use: the one installed for tests, else the market model's.
  static OutfitShop& Current();
  // Replaces the shop (nullptr: back to the market model's). Tests only.
  static void Install(OutfitShop* shop);

  // Both the inventory "Inventory" and the market "Market" exist.
  virtual bool Ready() const = 0;
  // `value` names a registered item definition.
  virtual bool IsItem(const std::string& value) const = 0;
  // The inventory holds at least one of the definition named `value` (false when unknown).
  virtual bool Owns(const std::string& value) const = 0;
  // The first product of the market with a price that is a unique product of that
  // definition; nullptr when there is none.
  virtual const void* UniqueProductFor(const std::string& value) const = 0;

  virtual void ClearCart() = 0;
  // One cart line for `product`, paid in the first currency of its price list.
  virtual void AddToCart(const void* product) = 0;
  // Some cart line sells exactly that product's item.
  virtual bool CartHas(const void* product) const = 0;
  virtual bool CartEmpty() const = 0;

  // What the screen shows about a look; the defaults know nothing (test shops need not care).
  struct Price {
    std::string currency;  // the currency's definition name ("Coin")
    float amount = 0;
  };
  // The first price of the unique product that sells `value`.
  virtual std::optional<Price> PriceOf(const std::string& value) const {
    (void)value;
    return std::nullopt;
  }
  // How much of `currency` the player holds.
  virtual float Balance(const std::string& currency) const {
    (void)currency;
    return 0;
  }
  // The definition's display name in language `lang` (a column of the translation table),
  // falling back to the English one; "" when the definition has none.
  virtual std::string DisplayName(const std::string& value, int lang) const {
    (void)value;
    (void)lang;
    return {};
  }
};

// The property key of an item's display name in language `lang`: "name" for English (column
// 0), then "name_tr", "name_es", "name_ar" in the table's column order.
inline std::string DisplayNameKey(int lang) {
  static const char* const kCodes[] = {"", "_tr", "_es", "_ar"};
  return lang > 0 && lang < 4 ? std::string("name") + kCodes[lang] : std::string("name");
}

}  // namespace Loom::Avatar
