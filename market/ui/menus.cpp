/*
 * Fills the currency and virtual-item lists of the inventory and market menus, opens the panels
 * that carry out transfers, exchanges, cart additions and equipping, and runs a control that puts
 * a whole set of items into the cart. The menus and the set control refresh on enable through
 * ReadyRefresher, which waits for the manager. ListSpecial builds the entries for both menus and
 * gives each a tap handler; in an inventory, TapCurrency then picks the panel to open. The Open
 * functions share one pattern: store the request in the panel, activate it, refresh it.
 */
#include "market/ui/menus.h"

#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/ui/text.h"
#include "market/equipment_controller.h"
#include "market/manager.h"
#include "market/ui/drop_zones.h"
#include "market/ui/market_inventory_menu.h"

namespace Loom::MKT {

// Refreshes at once when the manager is ready, otherwise tries again every 0.1 seconds. waiting_
// allows one pending timer, so enabling the owner repeatedly does not stack up retries.
void ReadyRefresher::RefleshWhenReady(engine::Component& owner, std::function<void()> reflesh) {
  if (MKT_Manager::ready) {
    reflesh();
    return;
  }
  if (waiting_) return;
  waiting_ = true;
  engine::Handle<engine::Component> h(&owner);
  owner.Invoke(0.1, [this, h, reflesh] {
    // Has to be reset before the retry, which would otherwise return at the waiting_ check and end
    // the polling. An owner that is disabled by now is not retried; its next OnEnable starts
    // again.
    waiting_ = false;
    if (h && h->isActiveAndEnabled()) RefleshWhenReady(*h, reflesh);
  });
}

// Looks at the first two menus on the canvas only. For menus A and B, A gets B and B gets A; with
// fewer than two there is no partner and the result is null.
MKT_InventoryMenu* OtherInventoryMenu(const engine::GameObject& member, const MKT_InventoryMenu* self) {
  auto menus = OnCanvas<MKT_InventoryMenu>(member);
  if (menus.size() < 2) return nullptr;
  return menus[1] == self ? menus[0] : menus[1];
}

void OpenTransfer(MKT_TransferPanel* panel, std::shared_ptr<Inventory> from, std::shared_ptr<Inventory> to,
                  InstancePtr item, int index) {
  if (!panel) {
    engine::Log::Error("Transfer panel not found");
    return;
  }
  // The request is stored before the panel is activated, so code that runs on activation already
  // finds the new values instead of those from the previous use. The other Open functions keep the
  // same order.
  panel->from = std::move(from);
  panel->to = std::move(to);
  panel->item = std::move(item);
  panel->index = index;
  panel->gameObject().SetActive(true);
  panel->Reflesh();
}

void OpenExchange(MKT_ExchangePanel* panel, std::shared_ptr<Market> market, std::shared_ptr<Inventory> to,
                  ProductPtr product, InstancePtr item, bool sell, int index) {
  if (!panel) {
    engine::Log::Error("Exchange panel not found");
    return;
  }
  panel->market = std::move(market);
  panel->to = std::move(to);
  panel->product = std::move(product);
  panel->item = std::move(item);
  // Panels are reused, so the index is reset: a position left at the third price of one product
  // could lie past the end of the next one's list.
  panel->priceIndex = 0;
  panel->sell = sell;
  panel->index = index;
  panel->gameObject().SetActive(true);
  panel->Reflesh();
}

// Takes no item or list index, unlike OpenExchange; the request is described by the product alone.
void OpenAddCart(MKT_AddCartPanel* panel, std::shared_ptr<Market> market, std::shared_ptr<Inventory> to,
                 ProductPtr product) {
  if (!panel) {
    engine::Log::Error("Add to cart panel not found");
    return;
  }
  panel->market = std::move(market);
  panel->to = std::move(to);
  panel->product = std::move(product);
  panel->priceIndex = 0;
  panel->gameObject().SetActive(true);
  panel->Reflesh();
}

void OpenEquip(MKT_EquipPanel* panel, std::shared_ptr<Inventory> from, std::shared_ptr<Equipments> to, int slot,
               int index) {
  if (!panel) {
    engine::Log::Error("Equip panel not found");
    return;
  }
  panel->from = std::move(from);
  panel->to = std::move(to);
  panel->slotId = slot;
  panel->index = index;
  // Cleared on each opening so that a value set during an earlier use does not carry over.
  panel->dontSkip = false;
  panel->gameObject().SetActive(true);
  panel->Reflesh();
}

namespace {
// Returns the item's place in the order, not its position id: with ids 3, 7, 9 and the item at 7
// the result is 1. Items are compared by pointer, and -1 means the inventory does not hold this
// one.
int IndexInAll(Inventory& inv, const InstancePtr& item) {
  std::vector<int> ids = inv.GetPositionsAll();
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (inv.GetAtPosition(ids[i]).get() == item.get()) return static_cast<int>(i);
  return -1;
}
}  // namespace

// Shows the item in the info panel, then looks for an equipment slot on the same canvas that
// accepts it and attaches the equip action. False means that no action was attached, though the
// item may already be shown. True means the offer was made.
bool OfferEquip(const engine::GameObject& member, const std::shared_ptr<Inventory>& inv, const InstancePtr& item,
                MKT_ItemInfoPanel* info, const std::string& equipText, bool autoClick) {
  if (!info || !inv || !item) return false;
  info->Show(item);
  MKT_SlotDropZone* emptyZone = nullptr;
  MKT_SlotDropZone* fullZone = nullptr;
  for (MKT_SlotDropZone* z : OnCanvas<MKT_SlotDropZone>(member)) {
    auto set = z->equipments();
    // Zones without an equipment set, without a controller or that do not resolve are passed over,
    // so the calls below can rely on all three.
    if (!set || !set->equipmentController || !z->Resolve()) continue;
    ItemRequest req = set->equipmentController->GetItemRequestFor(z->slotId, item, *set);
    if (!set->equipmentController->CanEquip(req, *inv, *set, z->slotId)) continue;
    SlotPtr slot = set->GetSlot(z->slotId);
    (slot && slot->item ? fullZone : emptyZone) = z;
  }
  // An empty slot is preferred, so nothing has to be replaced while there is room. Within each
  // kind the last accepting zone wins: with full A, empty B, full C the choice is B, and without B
  // it is C.
  MKT_SlotDropZone* chosen = emptyZone ? emptyZone : fullZone;
  if (!chosen) return false;
  std::shared_ptr<Equipments> set = chosen->equipments();
  int slot = chosen->slotId;
  int index = IndexInAll(*inv, item);
  engine::Handle<engine::GameObject> where(const_cast<engine::GameObject*>(&member));
  // The action runs later, so it checks that the starting object still exists and looks up the
  // equip panel at that moment. Slot and index are those found when the offer was made.
  info->SetFunction(equipText, [where, inv, set, slot, index] {
    if (!where) return;
    auto panels = OnCanvas<MKT_EquipPanel>(*where, true);
    OpenEquip(panels.empty() ? nullptr : panels.front(), inv, set, slot, index);
  });
  info->AutoClick(autoClick);
  return true;
}

// ---- inventory menu ----

std::shared_ptr<Inventory> MKT_InventoryMenu::inventory() const { return MKT_Manager::GetInventory(inventory_name); }

void MKT_InventoryMenu::OnEnable() {
  ready_.RefleshWhenReady(*this, [this] { Reflesh(); });
}

namespace {
// Only active children are removed, so a hidden prototype kept inside the list survives. Entries
// are activated when created and are therefore found by the next clearing.
void ClearShownChildren(engine::GameObject* list) {
  if (!list) return;
  for (const auto& c : list->children())
    if (c->activeSelf()) list->scene().Destroy(c.get());
}

// One entry per currency stack and per virtual unique item of a container.
template <class Tap>
void ListSpecial(Inventory& inv, engine::GameObject* currencyProto, engine::GameObject* currencyList,
                 engine::GameObject* virtualProto, engine::GameObject* virtualList, Tap tap) {
  // Both lists are emptied before the scan, so a kind that has run out leaves no old entries
  // behind.
  ClearShownChildren(currencyList);
  ClearShownChildren(virtualList);
  for (const InstancePtr& it : inv.GetAllItems()) {
    if (!it || !it->type || !it->type->IsVirtualOrCurrency()) continue;
    bool stack = it->IsCountable();
    // Countable items go to the currency list, the others to the virtual list. A menu that lacks
    // the prototype or list for one kind still shows the other.
    engine::GameObject* proto = stack ? currencyProto : virtualProto;
    engine::GameObject* list = stack ? currencyList : virtualList;
    if (!proto || !list) continue;
    engine::GameObject* e = list->scene().Instantiate(*proto, list);
    e->setName((stack ? "Currency_" : "Virtual_") + it->TypeName());
    // A copy of a hidden prototype starts hidden too, so it is activated before the item is
    // broadcast to it.
    e->SetActive(true);
    BroadcastItem(*e, it);
    // The handler keeps its own shared pointer, so the item stays alive as long as the entry can
    // be tapped.
    OnTap(*e, [tap, it] { tap(it); });
  }
}
}  // namespace

// The header is set before the inventory check and shows the name either way. Without an inventory
// both lists are cleared, so that entries of an earlier one do not linger.
void MKT_InventoryMenu::Reflesh() {
  auto inv = inventory();
  if (auto* t = TextAt(gameObject(), headerPath)) t->SetText(MKT_Manager::Translate(inventory_name));
  if (!inv) {
    ClearShownChildren(currencyList.get());
    ClearShownChildren(virtualList.get());
    return;
  }
  // Taps come after this call has returned, so the handler holds a handle and does nothing once
  // the menu is gone.
  engine::Handle<MKT_InventoryMenu> self(this);
  ListSpecial(*inv, currencyPrototype.get(), currencyList.get(), virtualPrototype.get(), virtualList.get(),
              [self](const InstancePtr& it) {
                if (!self) return;
                if (it->IsCountable()) self->TapCurrency(it);
                else if (self->infoPanel) self->infoPanel->Show(it);
              });
}

// The target depends on what else is on the canvas: a market editor comes first and receives the
// stack into its market, then a second inventory menu. With neither, the stack is offered for
// equipping, and if no slot accepts it the info panel just shows it.
void MKT_InventoryMenu::TapCurrency(const InstancePtr& stack) {
  auto inv = inventory();
  if (!inv) return;
  auto editors = OnCanvas<MKT_MarketInventoryMenu>(gameObject());
  if (!editors.empty()) {
    OpenTransfer(transferPanel.get(), inv, editors.front()->market(), stack, 0);
    return;
  }
  if (MKT_InventoryMenu* other = OtherInventoryMenu(gameObject(), this)) {
    OpenTransfer(transferPanel.get(), inv, other->inventory(), stack, 0);
    return;
  }
  if (!OfferEquip(gameObject(), inv, stack, infoPanel.get(), EquipText, autoClickToInfoPanelFunction) && infoPanel)
    infoPanel->Show(stack);
}

void MKT_InventoryMenu::Reflect(engine::TypeBuilder<MKT_InventoryMenu>& t) {
  t.Field("inventory_name", &MKT_InventoryMenu::inventory_name)
      .Field("currencyPrototype", &MKT_InventoryMenu::currencyPrototype)
      .Field("virtualPrototype", &MKT_InventoryMenu::virtualPrototype)
      .Field("currencyList", &MKT_InventoryMenu::currencyList)
      .Field("virtualList", &MKT_InventoryMenu::virtualList)
      .Field("transferPanel", &MKT_InventoryMenu::transferPanel)
      .Field("infoPanel", &MKT_InventoryMenu::infoPanel)
      .Field("autoClickToInfoPanelFunction", &MKT_InventoryMenu::autoClickToInfoPanelFunction)
      .Field("EquipText", &MKT_InventoryMenu::EquipText)
      .Field("headerPath", &MKT_InventoryMenu::headerPath)
      .Field("imagePath", &MKT_InventoryMenu::imagePath)
      .Field("textPath", &MKT_InventoryMenu::textPath)
      .Method("Reflesh", &MKT_InventoryMenu::Reflesh);
}

// ---- market menu ----

std::shared_ptr<Market> MKT_MarketMenu::market() const { return MKT_Manager::GetMarket(market_name); }

void MKT_MarketMenu::OnEnable() {
  ready_.RefleshWhenReady(*this, [this] { Reflesh(); });
}

// Without a market this logs an error and returns before touching the header or the lists. Taps
// only show the item's details; nothing is transferred from here.
void MKT_MarketMenu::Reflesh() {
  auto m = market();
  if (!m) {
    engine::Log::Error(market_name + " Market not found");
    return;
  }
  if (auto* t = TextAt(gameObject(), headerPath)) t->SetText(MKT_Manager::Translate(market_name));
  engine::Handle<MKT_ItemInfoPanel> info = infoPanel;
  ListSpecial(*m, currencyPrototype.get(), currencyList.get(), virtualPrototype.get(), virtualList.get(),
              [info](const InstancePtr& it) {
                if (info) info->Show(it);
              });
}

void MKT_MarketMenu::Reflect(engine::TypeBuilder<MKT_MarketMenu>& t) {
  t.Field("market_name", &MKT_MarketMenu::market_name)
      .Field("currencyPrototype", &MKT_MarketMenu::currencyPrototype)
      .Field("virtualPrototype", &MKT_MarketMenu::virtualPrototype)
      .Field("currencyList", &MKT_MarketMenu::currencyList)
      .Field("virtualList", &MKT_MarketMenu::virtualList)
      .Field("exchangePanel", &MKT_MarketMenu::exchangePanel)
      .Field("add2cartPanel", &MKT_MarketMenu::add2cartPanel)
      .Field("infoPanel", &MKT_MarketMenu::infoPanel)
      .Field("headerPath", &MKT_MarketMenu::headerPath)
      .Method("Reflesh", &MKT_MarketMenu::Reflesh);
}

// ---- whole-set control ----

namespace {
// Accepts normal and unique products alike and returns the first in list order, so Reflesh and
// AddToCart below work from the same product.
ProductPtr FirstProductOf(const Market& m, const MKT_Item* item) {
  for (const ProductPtr& p : m.products()) {
    TypePtr ty = p ? p->type() : nullptr;
    if (ty && ty->item() == item) return p;
  }
  return nullptr;
}
// Compares item definitions, not instances: one hat in the cart counts for any hat.
bool CartHasType(const Inventory& inv, const MKT_Item* item) {
  for (const auto& line : Market::GetCart(inv))
    if (line && line->product.item && line->product.item->Definition() == item) return true;
  return false;
}
}  // namespace

void MultipleAdd2Cart::OnEnable() {
  ready_.RefleshWhenReady(*this, [this] { Reflesh(); });
}

// Sorts the set into items that are settled and items still to be bought, and derives the progress
// text, the price sum and both flags from that. AddToCart relies on these results.
void MultipleAdd2Cart::Reflesh() {
  inventory = MKT_Manager::GetInventory(inventoryName);
  market = MKT_Manager::GetMarket(marketName);
  avaible.clear();
  int owned = 0;
  float sum = 0;
  for (const auto& h : items) {
    MKT_Item* it = h.get();
    if (!it) continue;
    auto type = it->GetAsType();
    bool marketHolds = market && market->Count(*type) > 0;
    // An item the market does not hold counts as settled, just like one already owned. Of three
    // items, one owned, one not in stock and one for sale, the text reads 2/3. Without a market
    // each item ends here, so the lookup below never dereferences a null market.
    if (!marketHolds || (inventory && inventory->GetItem(*type))) {
      ++owned;
      continue;
    }
    avaible.push_back(it);
    // Adds the first price in the chosen currency. An item without a product or without such a
    // price stays in avaible but adds nothing to the sum.
    if (ProductPtr p = FirstProductOf(*market, it); p && currency) {
      for (const PricePtr& pr : p->prices)
        if (pr && pr->currency && pr->currency->item() == currency.get()) {
          sum += pr->price;
          break;
        }
    }
  }
  int total = 0;
  // Empty handles are left out here as in the loop above, so owned can reach total. A set with no
  // items gives 0/0 and counts as complete.
  for (const auto& h : items) total += h ? 1 : 0;
  complete_ = owned == total;
  if (complateText) complateText->SetText(std::to_string(owned) + "/" + std::to_string(total));
  if (complated) complated->SetActive(complete_);
  if (price) price->SetText(CountText(sum));
  // Needs at least one item to buy and an inventory to look in; a single item missing from the
  // cart then turns it off.
  allInCart_ = !avaible.empty() && inventory;
  for (MKT_Item* it : avaible)
    if (allInCart_ && !CartHasType(*inventory, it)) allInCart_ = false;
  if (isAllOfThemInCart) isAllOfThemInCart->SetActive(allInCart_);
}

// Works as a switch: if each item still to be bought is in the cart, the set's lines are taken
// out, otherwise the missing ones are added. A complete set does nothing.
void MultipleAdd2Cart::AddToCart() {
  if (!inventory || !market) Reflesh();
  if (!inventory || !market || complete_) return;
  if (allInCart_) {
    auto& cart = Market::GetCart(*inventory);
    // The lines are collected first because RemoveCart changes the list being walked. The shared
    // pointers keep each line alive until its removal is done.
    std::vector<std::shared_ptr<BuyRequest>> drop;
    for (const auto& line : cart)
      for (const auto& h : items)
        if (line && line->product.item && h && line->product.item->Definition() == h.get()) drop.push_back(line);
    for (const auto& line : drop) Market::RemoveCart(*inventory, *line);
  } else if (currency) {
    auto purse = inventory->GetItem(*currency->GetAsType());
    for (MKT_Item* it : avaible) {
      // Items already in the cart are skipped, so pressing again after a partial fill adds only
      // what is missing.
      if (CartHasType(*inventory, it)) continue;
      ProductPtr p = FirstProductOf(*market, it);
      if (!p) continue;  // sold through no product here: nothing to put in the cart
      // A unique product names its exact item; for a normal one the market supplies an item of
      // that type from its stock.
      InstancePtr item;
      if (auto u = std::dynamic_pointer_cast<MKT_ProductUnique>(p)) item = u->item;
      else item = market->GetItemForNormalProduct(*p->type());
      if (!item) continue;
      for (const PricePtr& pr : p->prices)
        if (pr && pr->currency && pr->currency->item() == currency.get())
          market->AddToCart(ItemRequest(item, 1), *inventory, ItemRequest(purse, pr->price));
    }
  }
  // Recomputes allInCart_ from the changed cart, which decides what the next press does.
  Reflesh();
}

// The inventory, the market, avaible and the two flags are not registered, since Reflesh derives
// them from the names and items given here.
void MultipleAdd2Cart::Reflect(engine::TypeBuilder<MultipleAdd2Cart>& t) {
  t.Field("inventoryName", &MultipleAdd2Cart::inventoryName)
      .Field("marketName", &MultipleAdd2Cart::marketName)
      .Field("complateText", &MultipleAdd2Cart::complateText)
      .Field("isAllOfThemInCart", &MultipleAdd2Cart::isAllOfThemInCart)
      .Field("complated", &MultipleAdd2Cart::complated)
      .Field("price", &MultipleAdd2Cart::price)
      .Field("currency", &MultipleAdd2Cart::currency)
      .Field("items", &MultipleAdd2Cart::items)
      .Method("Reflesh", &MultipleAdd2Cart::Reflesh)
      .Method("AddToCart", &MultipleAdd2Cart::AddToCart);
}

}  // namespace Loom::MKT
