/*
 * Implements a market's product list and its saved order, price lookup, and carts whose lines may
 * come from several markets. Single purchases and sales are passed to the market's controller, and
 * without one they are logged and refused. Carts and product orders live in the Database, keyed by
 * inventory name and market name. Buying a cart first checks its lines together and only then
 * hands them one by one to the controllers.
 */
#include "market/market.h"

#include <algorithm>
#include <map>
#include <set>

#include "db/database.h"
#include "engine/log/log.h"
#include "market/manager.h"
#include "market/market_controller.h"

namespace Loom::MKT {

// Null when no market asset is set; callers have to test for it.
MKT_MarketInstance* Market::stock() const {
  MKT_Market* m = market.get();
  return m ? m->Instance() : nullptr;
}

MKT_Inventory* Market::inventory() const { return stock(); }

std::vector<ProductPtr> Market::products() const {
  MKT_MarketInstance* s = stock();
  return s ? s->products.items() : std::vector<ProductPtr>{};
}

namespace {
// A market without a controller answers like the base rules: refuse and say which.
MKT_MarketController* ControllerOr(const Market& m, const char* what) {
  MKT_MarketController* c = m.marketController.get();
  if (!c) engine::Log::Info(std::string("MarketController : ") + what + " function not set");
  return c;
}
}  // namespace

bool Market::CanBuy(const ItemRequest& product, Inventory& inv, const ItemRequest& currency) {
  auto* c = ControllerOr(*this, "CanBuy");
  return c && c->CanBuy(*this, product, inv, currency);
}
bool Market::Buy(const ItemRequest& product, Inventory& inv, const ItemRequest& currency) {
  auto* c = ControllerOr(*this, "Buy");
  return c && c->Buy(*this, product, inv, currency);
}
bool Market::CanSell(const ItemRequest& product, Inventory& inv, const ItemRequest& currency) {
  auto* c = ControllerOr(*this, "CanSell");
  return c && c->CanSell(*this, product, inv, currency);
}
bool Market::Sell(const ItemRequest& product, Inventory& inv, const ItemRequest& currency) {
  auto* c = ControllerOr(*this, "Sell");
  return c && c->Sell(*this, product, inv, currency);
}

// Finds an instance to hand over for an ordinary product. A countable type gives its first stack.
// A unique type gives the first instance that is not itself offered as a unique product: of two
// dresses, the first offered that way, the second is returned; if both are, null.
InstancePtr Market::GetItemForNormalProduct(const MKT_ItemType& type) const {
  MKT_MarketInstance* s = stock();
  if (!s) return nullptr;
  const std::string n = type.name();
  if (type.IsCountable()) {
    for (const auto& c : s->countables)
      if (c && c->TypeName() == n) return c;
    return nullptr;
  }
  if (s->UniqueCount(n) == 0) return nullptr;
  const auto& ofType = s->ProductsOfType(n);
  for (const auto& u : s->uniques) {
    if (!u || u->TypeName() != n) continue;
    bool sold = false;
    for (int k : ofType)
      if (auto* up = dynamic_cast<MKT_ProductUnique*>(s->products[k].get()); up && up->item.get() == u.get()) sold = true;
    if (!sold) return u;
  }
  return nullptr;
}

ProductPtr Market::GetProductAtPosition(int pos) const {
  MKT_MarketInstance* s = stock();
  if (!s || pos < 0 || static_cast<std::size_t>(pos) >= s->products.size()) return nullptr;
  return s->products[pos];
}

// Turns a list into a complete order: ids out of range or repeated are dropped, and missing ones
// follow in ascending order. With four products, {2, 7, 2, 0} becomes {2, 0, 1, 3}. The result
// replaces the order saved under the market's name.
std::vector<int> Market::RecreateProductPositions(const std::vector<int>& old) {
  const std::size_t n = stock() ? stock()->products.size() : 0;
  std::vector<char> seen(n, 0);
  std::vector<int> out;
  for (int id : old) {
    if (id < 0 || static_cast<std::size_t>(id) >= n || seen[id]) continue;
    seen[id] = 1;
    out.push_back(id);
  }
  for (std::size_t k = 0; k < n; ++k)
    if (!seen[k]) out.push_back(static_cast<int>(k));
  DB::Database::Instance()->productPositions[name] = out;
  return out;
}

// Reading also repairs and saves the order, so it fits the current number of products. With
// nothing stored it is 0, 1, 2 and so on.
std::vector<int> Market::GetProductPositions() {
  auto& map = DB::Database::Instance()->productPositions;
  auto it = map.find(name);
  return RecreateProductPositions(it == map.end() ? std::vector<int>{} : std::vector<int>(it->second.begin(), it->second.end()));
}

void Market::SetProductPosition(int id, int to) {
  std::vector<int> p = GetProductPositions();
  // The target counts places after the id is taken out: moving 3 to 1 in {0, 1, 2, 3} gives {0, 3,
  // 1, 2}. A target outside the shortened list skips the insert, and RecreateProductPositions then
  // appends the id at the end.
  std::erase(p, id);
  if (to >= 0 && static_cast<std::size_t>(to) < p.size()) p.insert(p.begin() + to, id);
  RecreateProductPositions(p);
}

// The result points into a product's own price list, so it must not outlive that product. Null
// means no stock or no product of this type.
const std::vector<PricePtr>* Market::PricesFor(const MKT_ItemInstance& item, bool byDefinition) const {
  MKT_MarketInstance* s = stock();
  if (!s) return nullptr;
  const bool stack = byDefinition ? (item.type && item.type->IsCountable()) : item.IsCountable();
  const std::vector<PricePtr>* current = nullptr;
  // Only products of the instance's type can match, so walk just those, in product order.
  for (int k : s->ProductsOfType(item.TypeName())) {
    const MKT_Product* p = s->products[k].get();
    current = &p->prices;
    // For a stack the first product of the type decides. For a unique item the walk passes unique
    // products made for other instances and stops at its own or at an ordinary product.
    if (stack) break;
    auto* up = dynamic_cast<const MKT_ProductUnique*>(p);
    if (!up || up->item.get() == &item) break;
  }
  return current;
}

PricePtr Market::PriceIn(const std::vector<PricePtr>* prices, const MKT_ItemInstance* currency) {
  if (!prices || !currency) return nullptr;
  const std::string n = currency->TypeName();
  for (const auto& p : *prices)
    if (p && TypeName(p->currency) == n) return p;
  return nullptr;
}

// ---- Carts ----

bool Market::CanAddToCart(const MKT_Item* item) {
  if (!item) return true;
  PropertyPtr p = item->GetProperty("CannotAddToCart");
  // Only a boolean property set to true blocks the item; a missing property or one of another kind
  // lets it through.
  return !(p && p->value.booleanReferance && p->value.boolValue());
}

bool Market::AddToCart(const ItemRequest& product, Inventory& inv, const ItemRequest& currency) {
  if (!product.item) return false;
  if (!CanAddToCart(product.item->Definition())) return false;
  // The line keeps the market's name, and the market is looked up again at purchase. Neither stock
  // nor money is checked here.
  auto line = std::make_shared<BuyRequest>();
  line->product = product;
  line->currency = currency;
  line->market = name;
  DB::Database::Instance()->carts[inv.name].push_back(std::move(line));
  return true;
}

bool Market::RemoveCart(const Inventory& inv, const BuyRequest& request) {
  auto& carts = DB::Database::Instance()->carts;
  auto it = carts.find(inv.name);
  if (it == carts.end()) return false;
  auto& lines = it->second;
  // Lines are compared by value and only the first match goes, so one of two equal lines stays.
  for (auto l = lines.begin(); l != lines.end(); ++l)
    if (*l && **l == request) {
      lines.erase(l);
      return true;
    }
  return false;
}

void Market::ClearCart(const Inventory& inv) { DB::Database::Instance()->carts[inv.name] = {}; }

std::vector<std::shared_ptr<BuyRequest>>& Market::GetCart(const Inventory& inv) {
  return DB::Database::Instance()->carts[inv.name];
}

// Adds the amounts offered in the lines, not list prices: 100 and 50 TCoin plus 30 Gems give 150
// for TCoin.
float Market::GetCartTotalPrice(const Inventory& inv, const MKT_ItemType& currency) {
  auto& carts = DB::Database::Instance()->carts;
  auto it = carts.find(inv.name);
  if (it == carts.end()) return 0;
  const std::string n = currency.name();
  float sum = 0;
  for (const auto& l : it->second)
    // A line without a currency stack pays in nothing we can total; its purchase will fail.
    if (l && l->currency.item && l->currency.item->TypeName() == n) sum += l->currency.count;
  return sum;
}

std::vector<MKT_Item*> Market::GetCartCurrencies(const Inventory& inv) {
  std::vector<MKT_Item*> out;
  auto& carts = DB::Database::Instance()->carts;
  auto it = carts.find(inv.name);
  if (it == carts.end()) return out;
  for (const auto& l : it->second) {
    MKT_Item* d = l && l->currency.item ? l->currency.item->Definition() : nullptr;
    if (d && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
  }
  return out;
}

namespace {

using Lines = std::vector<std::shared_ptr<BuyRequest>>;

// Whether the lines can be bought one after the other: each on its own (its market's can-buy
// rule, against today's holdings) and all together (the money each line leaves for the next,
// the stock the earlier lines take, a unique product bought once). Sets `why` to the first
// reason it fails. Lines are bought only when all of them pass, so a cart is bought whole or
// not at all.
bool CheckCart(Inventory& inv, const Lines& lines, std::string& why) {
  std::map<std::string, float> money;                               // currency type -> left
  std::map<std::pair<const Market*, std::string>, float> stock;     // market, type -> left
  std::set<const MKT_ItemInstance*> taken;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string n = "line " + std::to_string(i + 1);
    const BuyRequest* line = lines[i].get();
    if (!line || !line->product.item || !line->product.item->type) return why = n + " names no product", false;
    MarketPtr m = MKT_Manager::GetMarket(line->market);
    if (!m) return why = "market " + line->market + " not found", false;
    MKT_MarketController* c = m->marketController.get();
    if (!c) return why = n + ": MarketController : CanBuy function not set", false;
    const ItemRequest& cur = line->currency;
    if (!cur.item || !cur.item->type) return why = n + " pays with no currency stack", false;
    if (!c->CanBuy(*m, line->product, inv, cur)) return why = n + " cannot be bought", false;
    // What this line needs of what the earlier lines left.
    float need = cur.count;
    // The larger of the offer and the list price counts: three items at 100 with 250 offered need
    // 300.
    if (PricePtr price = Market::PriceIn(m->PricesFor(*line->product.item, false), cur.item.get()))
      need = std::max(need, line->product.count * price->price);
    // The holdings are read only at the first line in a currency; later lines see what is left.
    // With 250 coins, a line of 100 leaves 150, so a following one of 200 fails.
    auto left = money.try_emplace(cur.item->TypeName(), inv.Count(*cur.item->type)).first;
    if (left->second < need) return why = n + " is not affordable after the lines before it", false;
    left->second -= cur.count;
    auto* standard = dynamic_cast<MKT_StandartMarketController*>(c);
    if (standard && standard->isStaticMarket) continue;  // unlimited stock
    if (!line->product.item->IsCountable()) {
      // Tracked by instance, so two different dresses may share a cart but the same one may not
      // appear twice.
      if (!taken.insert(line->product.item.get()).second) return why = n + " buys a unique item an earlier line buys", false;
      continue;
    }
    const MKT_ItemType& type = *line->product.item->type;
    // Counted per market and type: from a stock of 5, a line of 3 leaves 2 and a second line of 3
    // is refused.
    auto s = stock.try_emplace({m.get(), type.name()}, m->Count(type)).first;
    if (s->second < line->product.count) return why = n + " wants more than the stock the lines before it leave", false;
    s->second -= line->product.count;
  }
  return true;
}

}  // namespace

bool Market::CanBuyCart(Inventory& inv) {
  auto& carts = DB::Database::Instance()->carts;
  auto it = carts.find(inv.name);
  if (it == carts.end() || it->second.empty()) return false;
  std::string why;
  return CheckCart(inv, it->second, why);
}

bool Market::BuyCart(Inventory& inv) {
  auto& carts = DB::Database::Instance()->carts;
  auto it = carts.find(inv.name);
  if (it == carts.end() || it->second.empty()) return false;
  const Lines lines = it->second;
  if (std::string why; !CheckCart(inv, lines, why)) {
    engine::Log::Warning("BuyCart: " + why + "; nothing bought, the cart is kept");
    return false;
  }
  // Emptied before buying, from a copy of the lines, so lines added to the cart during the
  // purchases are not wiped afterwards.
  carts[inv.name] = {};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // CheckCart has already found a market and a controller for each line, which is why neither is
    // tested here.
    MarketPtr m = MKT_Manager::GetMarket(lines[i]->market);
    if (!m->marketController->Buy(*m, lines[i]->product, inv, lines[i]->currency)) {
      // A controller refused what its can-buy rule had accepted. Keep the lines not bought.
      engine::Log::Error("BuyCart: line " + std::to_string(i + 1) + " was refused after the cart was checked; " +
                         std::to_string(lines.size() - i) + " line(s) stay in the cart");
      auto& now = carts[inv.name];
      // The refused line and those after it go back in front of newer ones; earlier lines stay
      // bought. If the second of three is refused, two return.
      now.insert(now.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
      return false;
    }
  }
  return true;
}

void Market::Reflect(engine::TypeBuilder<Market>& t) {
  t.Field("market", &Market::market).Field("marketController", &Market::marketController);
}

}  // namespace Loom::MKT
