#include "avatar/outfit_cart_view.h"

#include "market/item.h"
#include "market/manager.h"
#include "market/market.h"
#include "market/number_text.h"

namespace Loom::Avatar {

namespace {
std::string DisplayName(const MKT::MKT_ItemInstance* item) {
  if (!item) return "?";
  if (const MKT::MKT_PropertyValue* v = item->GetValue("name"); v && !v->stringValue().empty()) return v->stringValue();
  return item->TypeName();
}
}  // namespace

void OutfitCartView::Reflesh() {
  auto inv = MKT::MKT_Manager::GetInventory(inventory);
  std::string l, t;
  if (inv) {
    for (const auto& line : MKT::Market::GetCart(*inv)) {
      if (!line) continue;
      l += DisplayName(line->product.item.get()) + "  " + MKT::FormatNumber(line->currency.count) + " " +
           (line->currency.item ? line->currency.item->TypeName() : std::string("?")) + "\n";
    }
    for (MKT::MKT_Item* currency : MKT::Market::GetCartCurrencies(*inv)) {
      if (!currency) continue;
      t += (t.empty() ? "Total: " : "   ") + MKT::FormatNumber(MKT::Market::GetCartTotalPrice(*inv, *currency->GetAsType())) +
           " " + currency->name();
    }
    if (l.empty()) l = "The cart is empty";
  } else {
    l = "No inventory " + inventory;
  }
  if (lines) lines->SetText(l);
  if (totals) totals->SetText(t);
}

void OutfitCartView::Reflect(engine::TypeBuilder<OutfitCartView>& t) {
  t.Field("inventory", &OutfitCartView::inventory)
      .Field("lines", &OutfitCartView::lines)
      .Field("totals", &OutfitCartView::totals)
      .Method("Reflesh", &OutfitCartView::Reflesh);
}

}  // namespace Loom::Avatar
