/*
 * Writes a cart as two texts, lines and totals, and buys it as a whole. Reflesh rebuilds both
 * texts from the inventory's cart, looking the inventory up by name on each call. BuyAll checks
 * the cart and the money itself before it asks the market to buy, so that each refusal can be
 * given its own message.
 */
#include "avatar/outfit_cart_view.h"

#include <cctype>

#include "avatar/bullet_sink.h"
#include "avatar/outfit_shop.h"
#include "avatar/screen_text.h"
#include "engine/log/log.h"
#include "market/item.h"
#include "market/manager.h"
#include "market/market.h"

namespace Loom::Avatar {

namespace {
// A missing item shows as "?", and an item for which the shop has no display name shows its type
// name, so a cart line is not left without a name.
std::string DisplayName(const MKT::MKT_ItemInstance* item, int lang) {
  if (!item) return "?";
  std::string name = OutfitShop::Current().DisplayName(item->TypeName(), lang);
  return name.empty() ? item->TypeName() : name;
}

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char may hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void OutfitCartView::LateUpdate() {
  // Reflesh stores the language it wrote in, so a change costs one rebuild and not one per frame.
  if (language_ != ScreenLanguage()) Reflesh();
}

void OutfitCartView::Reflesh() {
  language_ = ScreenLanguage();
  auto inv = MKT::MKT_Manager::GetInventory(inventory);
  std::string l, t;
  if (inv) {
    for (const auto& line : MKT::Market::GetCart(*inv)) {
      if (!line) continue;
      const std::string currency = line->currency.item ? line->currency.item->TypeName() : std::string("?");
      l += DisplayName(line->product.item.get(), language_) + "  " + AmountText(line->currency.count) + " " +
           ScreenText(CurrencyWord(currency)) + "\n";
    }
    for (MKT::MKT_Item* currency : MKT::Market::GetCartCurrencies(*inv)) {
      if (!currency) continue;
      // All totals share one line: the first currency gets the translated "Total: " in front,
      // later ones three spaces.
      t += (t.empty() ? ScreenText("Total") + ": " : std::string("   ")) +
           AmountText(MKT::Market::GetCartTotalPrice(*inv, *currency->GetAsType())) + " " +
           ScreenText(CurrencyWord(currency->name()));
    }
    if (l.empty()) l = ScreenText("The cart is empty");
  } else {
    l = "No inventory " + inventory;
  }
  if (lines) lines->SetText(l);
  if (totals) totals->SetText(t);
}

bool OutfitCartView::BuyAll() {
  auto inv = MKT::MKT_Manager::GetInventory(inventory);
  if (!inv) {
    engine::Log::Warning("OutfitCartView: no inventory named " + inventory);
    FireBullet("MessageBoxError 'The purchase failed'");
    return false;
  }
  if (MKT::Market::GetCart(*inv).empty()) {
    FireBullet("MessageBoxWarning 'The cart is empty'");
    return false;
  }
  // The model only answers yes or no; the player needs to know what is missing.
  for (MKT::MKT_Item* currency : MKT::Market::GetCartCurrencies(*inv)) {
    if (!currency) continue;
    const float total = MKT::Market::GetCartTotalPrice(*inv, *currency->GetAsType());
    const float held = inv->Count(*currency->GetAsType());
    // The first currency that falls short ends the purchase and is the one named. With a total of
    // 100 and 60 held, the banner gets amount=40.
    if (held < total) {
      const std::string word = CurrencyWord(currency->name());
      // The lines go out untranslated because the banner translates them, but it fills in values
      // as they are, so the currency word is translated here.
      FireBullet("MessageBoxWarning 'Not enough " + Lower(word) + "' 'You need ${amount} more ${currency}' 'amount=" +
                 AmountText(total - held) + "' 'currency=" + ScreenText(word) + "'");
      return false;
    }
  }
  if (!MKT::Market::BuyCart(*inv)) {
    FireBullet("MessageBoxError 'The purchase failed'");
    // The market was asked to buy, so the texts are rebuilt from whatever the cart holds after the
    // refusal.
    Reflesh();
    return false;
  }
  FireBullet("MessageBoxSuccess 'Bought!'");
  Reflesh();
  return true;
}

void OutfitCartView::Reflect(engine::TypeBuilder<OutfitCartView>& t) {
  t.Field("inventory", &OutfitCartView::inventory)
      .Field("lines", &OutfitCartView::lines)
      .Field("totals", &OutfitCartView::totals)
      .Method("Reflesh", &OutfitCartView::Reflesh)
      .Method("BuyAll", &OutfitCartView::BuyAll);
}

}  // namespace Loom::Avatar
