// A small market screen built in code the way the shop scene holds it: an inventory list, a
// market list, a cart and one equipment slot, their menus and panels, on one canvas.
#pragma once

#include "engine/ui/layout_element.h"
#include "engine/ui/ui_automation.h"
#include "market/ui/market_ui_fixture.h"

namespace Loom::MKT::testing {

// Builds a whole market screen from plain objects, so that tests can drive drags, menus and
// panels. SetUp makes the inventory and the market. A test then calls BuildScreen itself, which
// creates the panels first, hands them to the menus, hands the menus to the list zones and only
// then shows the zones. Settle runs a frame and a layout pass, and is needed again after a change
// before positions are read. Pointers to parts that BuildScreen was told to leave out stay null,
// so Entry, EntryAt and Names may be given only zones that were built.
class ShopScreenFixture : public MarketUiFixture {
 public:
  void SetUp() override {
    MarketUiFixture::SetUp();
    player = AddInventory("Inventory");
    shop = AddMarket("Market");
  }

  // An entry template with the widgets a list entry carries (kept hidden, outside the list).
  engine::GameObject* Template(const std::string& name) {
    engine::GameObject* t = Box(name, nullptr, {0, 0, 60, 60});
    // Centred, so an entry's position is its middle, where a drop compares it.
    static_cast<engine::RectTransform*>(&t->transform())->SetPivot({0.5f, 0.5f});
    t->AddComponent<engine::Image>();
    t->AddComponent<engine::CanvasGroup>();
    t->AddComponent<Draggable>();
    auto* le = t->AddComponent<engine::LayoutElement>();
    le->SetPreferredWidth(60);
    le->SetPreferredHeight(60);
    Label("Name", t)->AddComponent<ItemInfo_NameHeader>();
    Label("Count", t);
    Label("PriceCount", t);
    // The price picture, and the labels in the loop below, take no raycasts, so a pointer over
    // them hits the entry's own image, on the object that carries Draggable.
    Path("PriceImage", t)->AddComponent<engine::Image>()->raycastTarget = false;
    Path("inCart", t);
    engine::GameObject* remove = Box("Remove", t, {45, 45, 15, 15});
    remove->AddComponent<engine::Image>();
    remove->AddComponent<engine::Button>();
    // Visits direct children only: Name, Count and PriceCount carry a text, and the rest are
    // passed over. A label nested deeper would have to be switched off separately.
    for (const auto& c : t->children())
      if (auto* g = c->GetComponent<engine::Text>()) g->raycastTarget = false;
    t->SetActive(false);
    return t;
  }

  // A list zone: the zone object is the drop target, its "Content" child the row of entries.
  template <class Z>
  Z* List(const std::string& name, Rect r) {
    engine::GameObject* zoneObject = Box(name, nullptr, r);
    zoneObject->AddComponent<engine::Image>();
    // Stays inactive until BuildScreen has set the menu, prototype and panel fields; an active
    // zone would be enabled while they are still null.
    zoneObject->SetActive(false);
    engine::GameObject* content = Box("Content", zoneObject, {0, 0, r.width, r.height});
    auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
    // The row places entries but leaves their size alone. With entries 60 wide and a spacing of
    // 10, neighbouring middles stand 70 apart, which is what a test needs to aim a drop.
    row->SetChildControlWidth(false);
    row->SetChildControlHeight(false);
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    row->SetSpacing(10);
    auto* z = zoneObject->AddComponent<Z>();
    z->target = content;
    return z;
  }

  // The root is hidden before the caller adds the panel component, so that component is not
  // enabled while its child labels and buttons are still being made.
  engine::GameObject* Panel(const std::string& name) {
    engine::GameObject* root = Box(name, nullptr, {0, 0, 10, 10});
    root->SetActive(false);
    return root;
  }

  // Builds the screen; with `withMarket` false the inventory list is in equip mode.
  void BuildScreen(bool withMarket = true, bool withCart = true, bool withSlot = true) {
    info = Panel("Info")->AddComponent<MKT_ItemInfoPanel>();
    ButtonAtPath("Function", &info->gameObject());
    Label("Function/Text", &info->gameObject());
    exchange = CountPanel<MKT_ExchangePanel>("Exchange");
    addCart = CountPanel<MKT_AddCartPanel>("AddCart");
    transfer = CountPanel<MKT_TransferPanel>("Transfer");
    equip = CountPanel<MKT_EquipPanel>("EquipPanel");

    invMenu = Box("InventoryMenu", nullptr, {0, 590, 10, 10})->AddComponent<MKT_InventoryMenu>();
    invMenu->inventory_name = "Inventory";
    invMenu->transferPanel = transfer;
    invMenu->infoPanel = info;
    invZone = List<MKT_InventoryDropZone>("InventoryList", {0, 0, 800, 100});
    invZone->inventoryMenu = invMenu;
    invZone->prototype = Template("InventoryTemplate");
    invZone->infoPanel = info;

    if (withMarket) {
      marketMenu = Box("MarketMenu", nullptr, {20, 590, 10, 10})->AddComponent<MKT_MarketMenu>();
      marketMenu->market_name = "Market";
      marketMenu->exchangePanel = exchange;
      marketMenu->add2cartPanel = addCart;
      marketMenu->infoPanel = info;
      marketZone = List<MKT_MarketDropZone>("MarketList", {0, 200, 800, 100});
      marketZone->marketMenu = marketMenu;
      marketZone->prototype = Template("MarketTemplate");
    }
    if (withCart) {
      cartZone = List<MKT_CartDropZone>("CartList", {0, 400, 400, 100});
      // The same name that SetUp gave the player's inventory and that invMenu uses, so list and
      // cart refer to one inventory.
      cartZone->inventory_name = "Inventory";
      cartZone->prototype = Template("CartTemplate");
      cartZone->infoPanel = info;
    }
    if (withSlot) {
      engine::GameObject* s = Box("Slot", nullptr, {500, 400, 100, 100});
      s->AddComponent<engine::Image>();
      // Hidden while the children and the two names below are put in place; the loop at the end
      // shows it.
      s->SetActive(false);
      engine::GameObject* item = Box("Item", s, {20, 20, 60, 60});
      item->AddComponent<engine::Image>();
      item->AddComponent<engine::CanvasGroup>();
      item->AddComponent<Draggable>();
      Label("Name", item)->AddComponent<ItemInfo_NameHeader>();
      Box("Empty", s, {0, 0, 10, 10});
      slotZone = s->AddComponent<MKT_SlotDropZone>();
      slotZone->equipmentName = "Body";
      slotZone->slotName = "Hand";
    }
    // Showing comes last, once the zones have their fields, in the order inventory, market, cart,
    // slot. Zones left out are null and skipped.
    for (DropZone* z : std::initializer_list<DropZone*>{invZone, marketZone, cartZone, slotZone})
      if (z) z->gameObject().SetActive(true);
    Settle();
  }

  // Runs the frame steps that place the entries (layout, pending destruction).
  void Settle() {
    Frame();
    // Layout follows the frame, so it places what the frame left in the lists.
    engine::UiSystem::UpdateLayout();
  }

  // Adds no filter of its own, unlike EntryAt and Names, so a test that cares whether the entry is
  // shown has to check that too.
  engine::GameObject* Entry(DropZone* z, const std::string& name) { return z->targetObject().Find(name); }
  // The i-th entry shown in a list.
  engine::GameObject* EntryAt(DropZone* z, std::size_t i) {
    // The countdown stands last in the condition, so hidden or dying children do not use up an
    // index. With children hidden, A, B and i = 1, A lowers i to 0 and B is returned.
    for (const auto& c : z->targetObject().children())
      if (c->activeSelf() && !c->IsBeingDestroyed() && i-- == 0) return c.get();
    return nullptr;
  }
  // Uses the same filter as EntryAt, so Names(z)[i] is the name of EntryAt(z, i).
  std::vector<std::string> Names(DropZone* z) {
    std::vector<std::string> out;
    for (const auto& c : z->targetObject().children())
      if (c->activeSelf() && !c->IsBeingDestroyed()) out.push_back(c->name());
    return out;
  }
  // Reads the model instead of the screen: the type names in the order of the inventory's
  // positions, to check that a drop changed the data as well as the list.
  std::vector<std::string> Order(Inventory& inv) {
    std::vector<std::string> out;
    for (int id : inv.GetPositions()) out.push_back(inv.GetAtPosition(id)->TypeName());
    return out;
  }
  bool Said(const std::string& prefix) const {
    // Searching backwards from index 0 can match only at the start, so "Sold" matches "Sold 2" but
    // not "Not Sold".
    for (const auto& b : bullets)
      if (b.rfind(prefix, 0) == 0) return true;
    return false;
  }

  std::shared_ptr<InventoryDefault> player;
  std::shared_ptr<Market> shop;
  MKT_ItemInfoPanel* info = nullptr;
  MKT_ExchangePanel* exchange = nullptr;
  MKT_AddCartPanel* addCart = nullptr;
  MKT_TransferPanel* transfer = nullptr;
  MKT_EquipPanel* equip = nullptr;
  MKT_InventoryMenu* invMenu = nullptr;
  MKT_MarketMenu* marketMenu = nullptr;
  MKT_InventoryDropZone* invZone = nullptr;
  MKT_MarketDropZone* marketZone = nullptr;
  MKT_CartDropZone* cartZone = nullptr;
  MKT_SlotDropZone* slotZone = nullptr;
};

}  // namespace Loom::MKT::testing
