/*
 * Runs the popup panels of a market screen: one shows an item with an optional action button, four
 * others let the player pick a count and then buy or sell, add to the cart, transfer or equip. The
 * opener fills a panel's fields and calls Reflesh, which checks them, draws the item and writes
 * the first count. The count lives as text in the input field; Set writes it and CountValue reads
 * it back. The confirming method checks again before it acts, and Close then clears the fields and
 * ends in Finish, which hides the panel and broadcasts a refresh.
 */
#include "market/ui/panels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "market/bullets.h"
#include "market/equipment_controller.h"
#include "market/manager.h"
#include "market/market_controller.h"
#include "market/ui/ui_helpers.h"

namespace Loom::MKT {

// A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
float RoundHalfEven(float v) { return std::nearbyint(v); }  // default rounding mode: to even

// ---- info panel ----

void MKT_ItemInfoPanel::Show(InstancePtr i) {
  // Stored before the refresh, because RefleshItemInfo broadcasts this field. A caller that wants
  // an action button must call SetFunction after Show, since the refresh hides the button.
  item = std::move(i);
  gameObject().SetActive(true);
  RefleshItemInfo();
}

// Children are switched back on before the broadcast, so a widget that hides itself for the new
// item stays hidden. The action button starts hidden until SetFunction brings it back.
void MKT_ItemInfoPanel::RefleshItemInfo() {
  SetShown(gameObject(), functionPath, false);
  // Widgets that hid themselves for the previous item get their chance again.
  if (list)
    for (const auto& c : list->children()) c->SetActive(true);
  BroadcastItem(gameObject(), item);
}

// Shows the action button under the translated name and wires its tap; a panel with no object at
// functionPath ignores the call. AutoClick presses this same button, so it has to come after
// SetFunction.
void MKT_ItemInfoPanel::SetFunction(const std::string& name, std::function<void()> callback) {
  engine::GameObject* f = gameObject().Find(functionPath);
  if (!f) return;
  f->SetActive(true);
  SetLabel(*f, "Text", MKT_Manager::Translate(name));
  engine::Handle<MKT_ItemInfoPanel> self(this);
  OnTap(*f, [self, callback = std::move(callback)] {
    if (callback) callback();
    // The callback may destroy the panel, so the handle is tested after it has run.
    if (self) self->Hide();
  });
}

void MKT_ItemInfoPanel::AutoClick(bool click) {
  if (!click) return;
  if (engine::Button* b = ButtonAt(gameObject(), functionPath)) b->Press();
}

// Sends no refresh broadcast, unlike Finish of the count panels: looking at an item changes
// nothing.
void MKT_ItemInfoPanel::Hide() { gameObject().SetActive(false); }

void MKT_ItemInfoPanel::Reflect(engine::TypeBuilder<MKT_ItemInfoPanel>& t) {
  t.Field("functionPath", &MKT_ItemInfoPanel::functionPath)
      .Field("list", &MKT_ItemInfoPanel::list)
      .Method("RefleshItemInfo", &MKT_ItemInfoPanel::RefleshItemInfo)
      .Method("AutoClick", &MKT_ItemInfoPanel::AutoClick)
      .Method("Hide", &MKT_ItemInfoPanel::Hide);
}

// ---- count chooser ----

engine::Slider* MKT_CountPanel::slider() const {
  engine::GameObject* o = gameObject().Find(sliderPath);
  return o ? o->GetComponent<engine::Slider>() : nullptr;
}
engine::InputField* MKT_CountPanel::countInput() const {
  engine::GameObject* o = gameObject().Find(countPath);
  return o ? o->GetComponent<engine::InputField>() : nullptr;
}

// The field's text is the one source of the count. A missing field or text that is no number
// counts as MinCount, so callers get a usable value even while the player is typing.
float MKT_CountPanel::CountValue() const {
  engine::InputField* in = countInput();
  std::optional<float> v = in ? ParseCount(in->text()) : std::nullopt;
  return v ? *v : MinCount();
}

// Text that does not parse still goes into the field but leaves the slider where it was. Set of
// the exchange and cart panels begins with this call and then redraws the price.
void MKT_CountPanel::WriteCount(const std::string& text) {
  // Quietly, and the slider with it: the two stay in step without calling each other back.
  if (engine::InputField* in = countInput()) in->SetTextWithoutNotify(text);
  if (engine::Slider* s = slider())
    if (auto v = ParseCount(text)) s->SetValueWithoutNotify(*v);
}

void MKT_CountPanel::Set(const std::string& text) { WriteCount(text); }

// Rounded before it is written, so a slider value of 4.6 puts 5 into the field.
void MKT_CountPanel::OnSliderUpdate(float value) { Set(CountText(RoundHalfEven(value))); }

// Checks what the player typed. Text that is no number draws a warning and falls back to MinCount,
// except for the unfinished forms below, which CountValue meanwhile reads as MinCount.
void MKT_CountPanel::OnInputUpdate() {
  engine::InputField* in = countInput();
  if (!in) return;
  std::optional<float> x = ParseCount(in->text());
  if (!x) {
    // Half-typed input ("", "-") is left alone until it becomes a number or editing ends.
    if (in->text().empty() || in->text() == "-") return;
    FireBullet("MessageBoxWarning " + Quoted("The count must be a number"));
    Set(CountText(MinCount()));
    return;
  }
  // With a stack of 12, typing 40 writes 12.
  if (*x > MaxCount()) SetMax();
  else if (*x < 1) Set("1");
  else if (engine::Slider* s = slider()) s->SetValue(*x);
  else Set(CountText(*x));
}

// Steps from CountValue, so an empty field counts up from MinCount; at the top of the range, say
// 12 of 12, the count stays put.
void MKT_CountPanel::Increase() { Set(CountText(std::min(CountValue() + 1, MaxCount()))); }
void MKT_CountPanel::Decrease() { Set(CountText(std::max(CountValue() - 1, MinCount()))); }
void MKT_CountPanel::SetMax() { Set(CountText(MaxCount())); }

void MKT_CountPanel::SetupSlider(float min, float max) {
  if (engine::Slider* s = slider()) {
    s->SetWholeNumbers(true);
    s->SetMinValue(min);
    // The upper end is never set below the lower one: a call with 3 and 2 gives the range 3 to 3.
    s->SetMaxValue(std::max(min, max));
  }
}

void MKT_CountPanel::ShowItem(const std::string& namePath, const std::string& imagePath, const InstancePtr& it) {
  SetLabel(gameObject(), namePath, DisplayName(it.get()));
  ShowSprite(ImageAt(gameObject(), imagePath), IconName(it.get()));
}

// Makes the object at `path` open the item's info in place of this panel. The item is looked up at
// tap time, so it is the one the panel holds then.
void MKT_CountPanel::TapShowsInfo(const std::string& path) {
  engine::GameObject* o = gameObject().Find(path);
  if (!o) return;
  engine::Handle<MKT_CountPanel> self(this);
  OnTap(*o, [self] {
    if (!self) return;
    // The four panel types each hold their own item field, hence the casts. A new panel type needs
    // its own branch here, or its tap shows a null item.
    InstancePtr shown;
    if (auto* e = dynamic_cast<MKT_ExchangePanel*>(self.get())) shown = e->item;
    else if (auto* a = dynamic_cast<MKT_AddCartPanel*>(self.get())) shown = a->item;
    else if (auto* tr = dynamic_cast<MKT_TransferPanel*>(self.get())) shown = tr->item;
    else if (auto* eq = dynamic_cast<MKT_EquipPanel*>(self.get())) shown = eq->item;
    // The info panel is given its own copy of the pointer before Close, which clears the panel's
    // item.
    if (self->infoPanel) self->infoPanel->Show(shown);
    self->Close();
  });
}

void MKT_CountPanel::Close() { Finish(); }

// The Close methods of the derived panels clear their fields before they come here, so nothing of
// the finished deal is left on the panel when the broadcast goes out. Cancelling ends here too and
// also refreshes the screen.
void MKT_CountPanel::Finish() {
  gameObject().SetActive(false);
  BroadcastReflesh(gameObject());
}

// Registers the count actions shared by the panels; the derived panels register just what they
// add.
void MKT_CountPanel::Reflect(engine::TypeBuilder<MKT_CountPanel>& t) {
  t.Field("inputPath", &MKT_CountPanel::inputPath)
      .Field("sliderPath", &MKT_CountPanel::sliderPath)
      .Field("countPath", &MKT_CountPanel::countPath)
      .Field("infoPanel", &MKT_CountPanel::infoPanel)
      .Method("Set", &MKT_CountPanel::Set)
      .Method("OnSliderUpdate", &MKT_CountPanel::OnSliderUpdate)
      .Method("OnInputUpdate", &MKT_CountPanel::OnInputUpdate)
      .Method("Increase", &MKT_CountPanel::Increase)
      .Method("Decrease", &MKT_CountPanel::Decrease)
      .Method("SetMax", &MKT_CountPanel::SetMax)
      .Method("Close", &MKT_CountPanel::Close);
}

// ---- exchange ----

namespace {

// The item a product sells: its very instance, or any stock of its type.
InstancePtr ItemOfProduct(const Market& market, const ProductPtr& product) {
  // A null product fails both casts and ends in the nullptr below, which OpenOnProduct reports to
  // the player.
  if (auto u = std::dynamic_pointer_cast<MKT_ProductUnique>(product)) return u->item;
  if (auto n = std::dynamic_pointer_cast<MKT_ProductNormal>(product))
    return n->item ? market.GetItemForNormalProduct(*n->item) : nullptr;
  return nullptr;
}

// The currency stack a deal names: the player's own. A player who holds none of it yet can
// still sell for it: stacks are matched by type, so the market's stack names the currency.
InstancePtr Purse(Inventory& player, Market& market, const MKT_ItemType& currency, bool selling) {
  // A buyer without the currency gets nullptr back: the market's stack stands in for a missing
  // purse in a sale, not in a purchase.
  InstancePtr own = player.GetItem(currency);
  return own || !selling ? own : market.GetItem(currency);
}

// Reads the stack's present count, so limits built on it follow changes made while a panel is
// open. An item that is not countable counts as 1.
float StockCount(const InstancePtr& item) {
  auto c = AsCountable(item);
  return c ? c->count : 1;
}

// Moves the entry of `to` holding the item (this very instance, or for a stack the first of
// its type) to the list position `index`.
void PlaceAt(Inventory& to, const InstancePtr& item, int index) {
  // Currencies and virtual goods keep the place they have.
  if (!item || (item->type && item->type->IsVirtualOrCurrency())) return;
  for (int id : to.GetPositionsAll()) {
    InstancePtr e = to.GetAtPosition(id);
    if (!e) continue;
    // A stack is compared by type name because its entry in `to` need not be the instance that was
    // asked for; a unique item must be the same object.
    bool same = item->IsCountable() ? e->IsCountable() && e->TypeName() == item->TypeName() : e.get() == item.get();
    if (same) {
      to.SetPosition(id, index);
      return;
    }
  }
}

// The product's price at `index`, counted round its list; nullptr without prices.
PricePtr PriceAt(const ProductPtr& product, int index) {
  if (!product || product->prices.empty()) return nullptr;
  const int n = static_cast<int>(product->prices.size());
  // The second remainder is for negative indexes, as % keeps the sign in C++: with 3 prices, -1
  // gives -1, then 2, the last price, while 4 gives 1.
  return product->prices[((index % n) + n) % n];
}

// Moves `index` by `step` round the product's prices; false (unchanged) without prices.
bool StepPrice(const ProductPtr& product, int& index, int step) {
  if (!product || product->prices.empty()) return false;
  const int n = static_cast<int>(product->prices.size());
  // Stepping back from the first of 3 prices gives -1, then 2, so the arrows run round in both
  // directions.
  index = (((index + step) % n) + n) % n;
  return true;
}
}  // namespace

// Sends the present text through Set once more, so the total is worked out again after the price
// has changed but the count stays. `fallback` is used by panels without an input field.
void MKT_CountPanel::Rewrite(float fallback) {
  engine::InputField* in = countInput();
  Set(in ? in->text() : CountText(fallback));
}

PricePtr MKT_ExchangePanel::CurrentPrice() const { return PriceAt(product, priceIndex); }

// Selling pays priceForGet and buying costs price, so 3 pieces at a price of 7 come to 21. Without
// a price the total is 0.
float MKT_ExchangePanel::TotalFor(float n) const {
  PricePtr p = CurrentPrice();
  if (!p) return 0;
  return n * (sell ? p->priceForGet : p->price);
}

float MKT_ExchangePanel::MaxCount() const { return item && item->IsCountable() ? StockCount(item) : 1; }

// Shared opening of the exchange and cart panels: checks product, item and prices, draws the item
// and writes the first count. A false result means the panel has already been closed, so the
// caller must stop. `product` and `item` refer to the panel's own fields, which Close empties, so
// they must not be used after it.
template <class Panel>
bool MKT_CountPanel::OpenOnProduct(const Panel& panel, bool sell) {
  const ProductPtr& product = panel.product;
  const InstancePtr& item = panel.item;
  if (!product || !item || product->prices.empty()) {
    FireBullet("MessageBoxError " + Quoted("Exchange panel : null product or item"));
    Close();
    return false;
  }
  // One usable price is enough to open, where zero is usable and a negative price rules the
  // currency out. With buying prices of -1 and 5 the exchange panel opens on the first with its
  // accept button hidden, and the price arrows lead to the second.
  bool usable = std::any_of(product->prices.begin(), product->prices.end(), [&](const PricePtr& p) {
    return p && (sell ? p->priceForGet >= 0 : p->price >= 0);
  });
  if (!usable) {
    FireBullet("MessageBoxError " + Quoted("No avaible price for item"));
    Close();
    return false;
  }
  ShowItem(panel.itemNamePath, panel.itemImagePath, item);
  if (item->IsCountable()) {
    // An empty stack closes the panel without a message.
    if (StockCount(item) <= 0) {
      Close();
      return false;
    }
    SetShown(gameObject(), inputPath, true);
    SetupSlider(panel.minValue, StockCount(item));
  } else {
    SetShown(gameObject(), inputPath, false);
  }
  TapShowsInfo(panel.itemPath);
  // Written after SetupSlider, so the slider has the new item's range before it receives the
  // value.
  Set(CountText(panel.minValue));
  SetLabel(gameObject(), panel.fromPath, MKT_Manager::Translate(panel.market->name));
  SetLabel(gameObject(), panel.toPath, panel.to ? MKT_Manager::Translate(panel.to->name) : std::string());
  return true;
}

// Works out the missing half of the deal: a sale starts from the item and looks for a product that
// fits, a purchase starts from the product and looks for its item. `market` is checked first
// because both ways, and the name label in OpenOnProduct, read it.
void MKT_ExchangePanel::Reflesh() {
  if (!market) {
    FireBullet("MessageBoxError " + Quoted("Exchange panel : null product or item"));
    Close();
    return;
  }
  if (sell) {
    product = nullptr;
    for (const ProductPtr& p : market->products()) {
      if (!p || !item) continue;
      // The exact instance wins and ends the search. A product of the same type is only kept for
      // now, as a later one may hold this very item: with a normal Hat product listed before the
      // unique product of this hat, the unique one is chosen.
      if (auto u = std::dynamic_pointer_cast<MKT_ProductUnique>(p); u && u->item.get() == item.get()) {
        product = p;
        break;
      }
      TypePtr ty = p->type();
      if (!product && ty && ty->name() == item->TypeName()) product = p;
    }
  } else {
    item = ItemOfProduct(*market, product);
  }
  SetLabel(gameObject(), headerPath, MKT_Manager::Translate(sell ? headerSellText : headerBuyText));
  if (!OpenOnProduct(*this, sell)) return;
  // Without the confirm button the player would not know why: say it when money is short.
  PricePtr p = CurrentPrice();
  // The button can be hidden for other reasons, so the money is compared separately: at a price of
  // 7 and a minValue of 2, a purse of 10 is below 14 and brings the warning.
  if (!sell && to && p && p->currency && p->price >= 0 && !Shown(acceptPath) &&
      to->Count(*p->currency) < TotalFor(minValue))
    FireBullet("MessageBoxWarning " + Quoted("You cannot afford this"));
}

// A missing object counts as not shown, so a panel without an accept button can give the money
// warning as well.
bool MKT_ExchangePanel::Shown(const std::string& path) const {
  engine::GameObject* o = gameObject().Find(path);
  return o && o->activeSelf();
}

// Redraws all that depends on the count: total, currency, accept button and price arrows.
void MKT_ExchangePanel::Set(const std::string& text) {
  WriteCount(text);
  // Read back from the field, not taken from `text`, so text that is no number is priced as
  // MinCount.
  float n = CountValue();
  PricePtr p = CurrentPrice();
  float total = TotalFor(n);
  SetLabel(gameObject(), priceTextPath, CountText(total));
  if (p) {
    ShowSprite(ImageAt(gameObject(), priceImagePath), IconName(p->currency.get()));
    SetLabel(gameObject(), priceNamePath, DisplayName(p->currency.get()));
  }
  bool accept = false;
  if (market && to && item && p && p->currency && (sell ? p->priceForGet >= 0 : p->price >= 0)) {
    // The market is asked with the same item, count and purse that DoExchange would use, so the
    // button follows the market's own rules.
    InstancePtr purse = Purse(*to, *market, *p->currency, sell);
    accept = sell ? market->CanSell(ItemRequest(item, n), *to, ItemRequest(purse, total))
                  : market->CanBuy(ItemRequest(item, n), *to, ItemRequest(purse, total));
  }
  SetShown(gameObject(), acceptPath, accept);
  bool several = product && product->prices.size() > 1;
  SetShown(gameObject(), priceNextPath, several);
  SetShown(gameObject(), priceBackPath, several);
}

// The new price needs a new total and a new accept check, and Rewrite gets both through Set.
void MKT_ExchangePanel::PriceNext() {
  if (StepPrice(product, priceIndex, +1)) Rewrite(minValue);
}

void MKT_ExchangePanel::PriceBack() {
  if (StepPrice(product, priceIndex, -1)) Rewrite(minValue);
}

// Carries out the deal with the count and price now on the panel, checking both again instead of
// relying on the accept button. A bad price or count leaves the panel open for the player to
// correct; a lost item or a failed purchase closes it.
void MKT_ExchangePanel::DoExchange() {
  if (!market || !to || !item || !product) return;
  float n = CountValue();
  PricePtr p = CurrentPrice();
  if (!p || !p->currency || (sell ? p->priceForGet < 0 : p->price < 0)) {
    FireBullet("MessageBoxWarning " + Quoted("No price in this currency"));
    return;
  }
  if (n < 1 || n > MaxCount()) {
    FireBullet("MessageBoxWarning " + Quoted("The count is out of range"));
    return;
  }
  ItemRequest currency(Purse(*to, *market, *p->currency, sell), TotalFor(n));
  if (sell) {
    // Another screen may have taken the item away since the panel opened.
    bool held = item->IsCountable() ? to->Count(*item->type) >= n : to->Exist(item.get());
    if (!held) {
      FireBullet("MessageBoxError " + Quoted("The item is no longer in the inventory"));
      Close();
      return;
    }
    if (market->Sell(ItemRequest(item, n), *to, currency)) Close();
    return;
  }
  InstancePtr bought = item;
  if (!market->Buy(ItemRequest(item, n), *to, currency)) {
    FireBullet("MessageBoxError " + Quoted("Exchange failed"));
    Close();
    return;
  }
  // Must come before Close, which clears `to`.
  PlaceAt(*to, bought, index);
  Close();
}

// Drops the shared pointers, so a closed panel keeps no market, product, inventory or item alive,
// and goes back to the first price for the next product.
void MKT_ExchangePanel::Close() {
  market = nullptr;
  product = nullptr;
  to = nullptr;
  priceIndex = 0;
  item = nullptr;
  Finish();
}

// The market, product, item and target inventory are not registered, so they have to be set in
// code before Reflesh.
void MKT_ExchangePanel::Reflect(engine::TypeBuilder<MKT_ExchangePanel>& t) {
  t.Field("priceIndex", &MKT_ExchangePanel::priceIndex)
      .Field("sell", &MKT_ExchangePanel::sell)
      .Field("index", &MKT_ExchangePanel::index)
      .Field("minValue", &MKT_ExchangePanel::minValue)
      .Field("headerPath", &MKT_ExchangePanel::headerPath)
      .Field("itemNamePath", &MKT_ExchangePanel::itemNamePath)
      .Field("itemImagePath", &MKT_ExchangePanel::itemImagePath)
      .Field("itemPath", &MKT_ExchangePanel::itemPath)
      .Field("fromPath", &MKT_ExchangePanel::fromPath)
      .Field("toPath", &MKT_ExchangePanel::toPath)
      .Field("priceTextPath", &MKT_ExchangePanel::priceTextPath)
      .Field("inputPriceText", &MKT_ExchangePanel::inputPriceText)
      .Field("priceImagePath", &MKT_ExchangePanel::priceImagePath)
      .Field("priceNamePath", &MKT_ExchangePanel::priceNamePath)
      .Field("priceNextPath", &MKT_ExchangePanel::priceNextPath)
      .Field("priceBackPath", &MKT_ExchangePanel::priceBackPath)
      .Field("acceptPath", &MKT_ExchangePanel::acceptPath)
      .Field("headerBuyText", &MKT_ExchangePanel::headerBuyText)
      .Field("headerSellText", &MKT_ExchangePanel::headerSellText)
      .Method("Reflesh", &MKT_ExchangePanel::Reflesh)
      .Method("PriceNext", &MKT_ExchangePanel::PriceNext)
      .Method("PriceBack", &MKT_ExchangePanel::PriceBack)
      .Method("DoExchange", &MKT_ExchangePanel::DoExchange);
}

// ---- add to cart ----

PricePtr MKT_AddCartPanel::CurrentPrice() const { return PriceAt(product, priceIndex); }

float MKT_AddCartPanel::MaxCount() const { return item && item->IsCountable() ? StockCount(item) : 1; }

void MKT_AddCartPanel::Reflesh() {
  // A null market gives a null item, which makes OpenOnProduct fail before it reads the market's
  // name.
  item = market ? ItemOfProduct(*market, product) : nullptr;
  if (!OpenOnProduct(*this, false)) return;
  // Runs after OpenOnProduct has written minValue, so that is the count that goes in. AddToCart
  // closes the panel, so the player is not asked for anything.
  if (_autoAdd) AddToCart();
}

// Shows count times price, such as 4 at 5 as 20. Unlike the exchange panel it does not check here
// whether the player can pay.
void MKT_AddCartPanel::Set(const std::string& text) {
  WriteCount(text);
  PricePtr p = CurrentPrice();
  SetLabel(gameObject(), priceTextPath, CountText(p ? CountValue() * p->price : 0));
  if (p) {
    ShowSprite(ImageAt(gameObject(), priceImagePath), IconName(p->currency.get()));
    SetLabel(gameObject(), priceNamePath, DisplayName(p->currency.get()));
  }
  bool several = product && product->prices.size() > 1;
  SetShown(gameObject(), priceNextPath, several);
  SetShown(gameObject(), priceBackPath, several);
}

void MKT_AddCartPanel::PriceNext() {
  if (StepPrice(product, priceIndex, +1)) Rewrite(minValue);
}

void MKT_AddCartPanel::PriceBack() {
  if (StepPrice(product, priceIndex, -1)) Rewrite(minValue);
}

// Once market, inventory, item and product are there, the panel closes whatever the outcome: a bad
// price, a count out of range and a refusal by the market all end in the same error message.
void MKT_AddCartPanel::AddToCart() {
  if (!market || !to || !item || !product) return;
  PricePtr p = CurrentPrice();
  float n = CountValue();
  bool ok = false;
  if (p && p->currency && p->price >= 0 && n >= 1 && n <= MaxCount())
    ok = market->AddToCart(ItemRequest(item, n), *to, ItemRequest(to->GetItem(*p->currency), n * p->price));
  FireBullet(ok ? std::string("AddToCartSuccess") : "MessageBoxError " + Quoted("AddToCart failed"));
  Close();
}

// Clears the deal as the exchange panel does; _autoAdd is a setting and survives.
void MKT_AddCartPanel::Close() {
  market = nullptr;
  product = nullptr;
  to = nullptr;
  priceIndex = 0;
  item = nullptr;
  Finish();
}

void MKT_AddCartPanel::Reflect(engine::TypeBuilder<MKT_AddCartPanel>& t) {
  t.Field("priceIndex", &MKT_AddCartPanel::priceIndex)
      .Field("minValue", &MKT_AddCartPanel::minValue)
      .Field("_autoAdd", &MKT_AddCartPanel::_autoAdd)
      .Property("autoAdd", &MKT_AddCartPanel::autoAdd, &MKT_AddCartPanel::setAutoAdd)
      .Field("itemNamePath", &MKT_AddCartPanel::itemNamePath)
      .Field("itemImagePath", &MKT_AddCartPanel::itemImagePath)
      .Field("itemPath", &MKT_AddCartPanel::itemPath)
      .Field("fromPath", &MKT_AddCartPanel::fromPath)
      .Field("toPath", &MKT_AddCartPanel::toPath)
      .Field("priceTextPath", &MKT_AddCartPanel::priceTextPath)
      .Field("inputPriceText", &MKT_AddCartPanel::inputPriceText)
      .Field("priceImagePath", &MKT_AddCartPanel::priceImagePath)
      .Field("priceNamePath", &MKT_AddCartPanel::priceNamePath)
      .Field("priceNextPath", &MKT_AddCartPanel::priceNextPath)
      .Field("priceBackPath", &MKT_AddCartPanel::priceBackPath)
      .Method("Reflesh", &MKT_AddCartPanel::Reflesh)
      .Method("PriceNext", &MKT_AddCartPanel::PriceNext)
      .Method("PriceBack", &MKT_AddCartPanel::PriceBack)
      .Method("AddToCart", &MKT_AddCartPanel::AddToCart);
}

// ---- transfer ----

float MKT_TransferPanel::MaxCount() const { return item && item->IsCountable() ? StockCount(item) : 1; }

// Prepares moving an item between two inventories. The names are optional, but without an item the
// panel closes at once.
void MKT_TransferPanel::Reflesh() {
  if (!item) {
    Close();
    return;
  }
  ShowItem(itemNamePath, itemImagePath, item);
  TapShowsInfo(itemImagePath);
  SetLabel(gameObject(), fromPath, from ? MKT_Manager::Translate(from->name) : std::string());
  SetLabel(gameObject(), toPath, to ? MKT_Manager::Translate(to->name) : std::string());
  if (item->IsCountable()) {
    if (StockCount(item) <= 0) {
      FireBullet("MessageBoxError " + Quoted("No enough item"));
      Close();
      return;
    }
    SetShown(gameObject(), inputPath, true);
    SetupSlider(1, StockCount(item));
    // Starts from the full stack, and has to come before the quick transfer, which reads its count
    // back from the input field.
    SetMax();
    if (quickTransferForCountables) DoTransfer();
  } else {
    SetShown(gameObject(), inputPath, false);
    if (quickTransferForUniques) DoTransfer();
  }
}

// Closes the panel whether the transfer works or not; only a missing inventory or item leaves it
// as it is.
void MKT_TransferPanel::DoTransfer() {
  if (!from || !to || !item) return;
  InstancePtr moved = item;
  bool ok;
  if (item->IsCountable()) {
    // Cut to what the stack holds now: 9 typed for a stack that has shrunk to 6 moves 6.
    float n = std::min(CountValue(), StockCount(item));
    // Written as a negation so that NaN is turned away along with zero and negative counts.
    if (!(n > 0)) {
      Close();
      return;
    }
    ok = from->Transfer(ItemRequest(item, n), *to);
  } else {
    ok = from->Transfer(ItemRequest(item, 1), *to);
  }
  // Has to run before Close, which clears `to` and sets index back to 0.
  if (ok) PlaceAt(*to, moved, index);
  else FireBullet("MessageBoxError " + Quoted("Transfer failed"));
  Close();
}

void MKT_TransferPanel::Close() {
  from = nullptr;
  to = nullptr;
  item = nullptr;
  index = 0;
  Finish();
}

void MKT_TransferPanel::Reflect(engine::TypeBuilder<MKT_TransferPanel>& t) {
  t.Field("index", &MKT_TransferPanel::index)
      .Field("quickTransferForUniques", &MKT_TransferPanel::quickTransferForUniques)
      .Field("quickTransferForCountables", &MKT_TransferPanel::quickTransferForCountables)
      .Field("itemImagePath", &MKT_TransferPanel::itemImagePath)
      .Field("itemNamePath", &MKT_TransferPanel::itemNamePath)
      .Field("toPath", &MKT_TransferPanel::toPath)
      .Field("fromPath", &MKT_TransferPanel::fromPath)
      .Method("Reflesh", &MKT_TransferPanel::Reflesh)
      .Method("DoTransfer", &MKT_TransferPanel::DoTransfer);
}

// ---- equip ----

float MKT_EquipPanel::MaxCount() const {
  SlotPtr s = to ? to->GetSlot(slotId) : nullptr;
  float stack = item && item->IsCountable() ? StockCount(item) : 1;
  // The smaller of stack and slot limit: 12 arrows for a slot that takes 5 give 5. Without a slot
  // the stack alone decides.
  return s ? std::min(stack, s->maxCount) : stack;
}

float MKT_EquipPanel::MinCount() const {
  SlotPtr s = to ? to->GetSlot(slotId) : nullptr;
  // A slot minimum of 0 still gives 1, so the chooser never starts at nothing.
  return s ? std::max(1.0f, s->minCount) : 1;
}

// Picks the inventory entry to offer for the slot and finds its fitting neighbours for Back and
// Next. The first pass may find that `index` points at nothing usable and move it; the second then
// works out the neighbours for the new place.
void MKT_EquipPanel::Reflesh() {
  for (int guard = 0; guard < 2; ++guard) {
    if (!from || !to || !to->equipmentController) {
      FireBullet("MessageBoxError " + Quoted("No avaible item for equip"));
      Close();
      return;
    }
    // `index` and the two neighbour fields count places in this list; they are not the position
    // ids stored in it.
    std::vector<int> ids = from->GetPositionsAll();
    std::vector<bool> fits(ids.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      InstancePtr e = from->GetAtPosition(ids[i]);
      if (!e) continue;
      // Asks the equipment controller about the request it would build for this slot, so an entry
      // counts as fitting by the controller's own rules.
      fits[i] = to->equipmentController->CanEquip(to->equipmentController->GetItemRequestFor(slotId, e, *to), *from,
                                                  *to, slotId);
      any = any || fits[i];
    }
    if (!any) {
      FireBullet("MessageBoxError " + Quoted("No avaible item for equip"));
      Close();
      return;
    }
    // -1 stands for no neighbour. The loop keeps the last fitting place before `index` and the
    // first one after it.
    previousAvaible = nextAvaible = -1;
    for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
      if (!fits[i]) continue;
      if (i < index) previousAvaible = i;
      if (i > index && nextAvaible < 0) nextAvaible = i;
    }
    // The next fitting entry is preferred to the previous one. If places 1 and 3 fit and index is
    // 2, it moves to 3, and the second pass finds 1 behind it and nothing ahead.
    if (index < 0 || index >= static_cast<int>(ids.size()) || !fits[index]) {
      index = nextAvaible >= 0 ? nextAvaible : previousAvaible;
      // The player asked for another entry, so quick equip is held back and the replacement is
      // shown first.
      dontSkip = true;
      continue;  // once more from the fitting entry
    }
    item = from->GetAtPosition(ids[index]);
    break;
  }
  if (!item) {
    Close();
    return;
  }
  SetShown(gameObject(), backPath, previousAvaible != -1);
  SetShown(gameObject(), nextPath, nextAvaible != -1);
  ShowItem(namePath, imagePath, item);
  TapShowsInfo(imagePath);
  bool quick;
  if (item->IsCountable()) {
    SetShown(gameObject(), inputPath, true);
    SetupSlider(MinCount(), MaxCount());
    Set(CountText(MinCount()));
    quick = quickEquipForCountables;
  } else {
    SetShown(gameObject(), inputPath, false);
    Set("1");
    quick = quickEquipForUniques;
  }
  // Equip closes the panel and clears `from` and `to`, so the labels below must not be reached
  // after it.
  if (quick && !dontSkip) {
    Equip();
    return;
  }
  // The hold on quick equip lasts for one showing and has to be set again by Next, Back or a moved
  // index.
  dontSkip = false;
  SlotPtr s = to->GetSlot(slotId);
  SetLabel(gameObject(), fromPath, MKT_Manager::Translate(from->name));
  SetLabel(gameObject(), toPath, s ? MKT_Manager::Translate(s->name) : std::string());
}

// Reflesh runs the whole choice again from the new place, as the inventory may have changed.
// dontSkip keeps quick equip from putting the item on while the player is still browsing.
void MKT_EquipPanel::Next() {
  if (nextAvaible < 0) return;
  index = nextAvaible;
  dontSkip = true;
  Reflesh();
}

void MKT_EquipPanel::Back() {
  if (previousAvaible < 0) return;
  index = previousAvaible;
  dontSkip = true;
  Reflesh();
}

// Equips the shown item and closes the panel even if the controller refuses. Missing data is
// logged and leaves the panel open.
void MKT_EquipPanel::Equip() {
  if (!from || !to || !item || !to->equipmentController) {
    engine::Log::Error("EquipPanel Error : Null parameters for equip");
    return;
  }
  if (!item->IsCountable()) {
    if (!to->equipmentController->Equip(ItemRequest(item, 1), *from, *to, slotId))
      FireBullet("MessageBoxError " + Quoted("Equip failed"));
  } else {
    // The count is cut to the present stack, and a count of zero closes the panel without
    // equipping or a message.
    float n = std::min(CountValue(), StockCount(item));
    if (n > 0 && !to->equipmentController->Equip(ItemRequest(item, n), *from, *to, slotId))
      FireBullet("MessageBoxError " + Quoted("Equip failed"));
  }
  Close();
}

// Resets the slot along with the item and both sides, so the next opener has to name its slot
// again.
void MKT_EquipPanel::Close() {
  from = nullptr;
  item = nullptr;
  to = nullptr;
  slotId = -1;
  index = 0;
  Finish();
}

void MKT_EquipPanel::Reflect(engine::TypeBuilder<MKT_EquipPanel>& t) {
  t.Field("slotId", &MKT_EquipPanel::slotId)
      .Field("index", &MKT_EquipPanel::index)
      .Field("nextAvaible", &MKT_EquipPanel::nextAvaible)
      .Field("previousAvaible", &MKT_EquipPanel::previousAvaible)
      .Field("dontSkip", &MKT_EquipPanel::dontSkip)
      .Field("quickEquipForUniques", &MKT_EquipPanel::quickEquipForUniques)
      .Field("quickEquipForCountables", &MKT_EquipPanel::quickEquipForCountables)
      .Field("backPath", &MKT_EquipPanel::backPath)
      .Field("nextPath", &MKT_EquipPanel::nextPath)
      .Field("namePath", &MKT_EquipPanel::namePath)
      .Field("imagePath", &MKT_EquipPanel::imagePath)
      .Field("fromPath", &MKT_EquipPanel::fromPath)
      .Field("toPath", &MKT_EquipPanel::toPath)
      .Method("Reflesh", &MKT_EquipPanel::Reflesh)
      .Method("Next", &MKT_EquipPanel::Next)
      .Method("Back", &MKT_EquipPanel::Back)
      .Method("Equip", &MKT_EquipPanel::Equip);
}

}  // namespace Loom::MKT
