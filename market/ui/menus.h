// The menus frame one inventory (MKT_InventoryMenu) or one market (MKT_MarketMenu) on a market
// screen: they name the container, own its panels, show its header and list its currencies
// and virtual goods (which the drop-zone lists leave out). MultipleAdd2Cart shows how much
// of a fixed set the player owns and puts the missing pieces into the cart with one tap.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "market/ui/panels.h"

namespace engine {
class Text;
}

namespace Loom::MKT {

// Refreshes its owner as soon as the registry is ready, trying again every 0.1 s.
class ReadyRefresher {
 public:
  void RefleshWhenReady(engine::Component& owner, std::function<void()> reflesh);

 private:
  bool waiting_ = false;
};

class MKT_InventoryMenu : public engine::Component {
  DRESSUP_COMPONENT(MKT_InventoryMenu, engine::Component)

 public:
  std::string inventory_name;
  engine::Handle<engine::GameObject> currencyPrototype, virtualPrototype;
  engine::Handle<engine::GameObject> currencyList, virtualList;
  engine::Handle<MKT_TransferPanel> transferPanel;
  engine::Handle<MKT_ItemInfoPanel> infoPanel;
  bool autoClickToInfoPanelFunction = false;
  std::string EquipText = "Equip";
  std::string headerPath = "Header";
  std::string imagePath = "Image";
  std::string textPath = "Text";

  std::shared_ptr<Inventory> inventory() const;
  void OnEnable() override;
  void Reflesh();

  static void Reflect(engine::TypeBuilder<MKT_InventoryMenu>& t);

 private:
  void TapCurrency(const InstancePtr& stack);
  ReadyRefresher ready_;
};

class MKT_MarketMenu : public engine::Component {
  DRESSUP_COMPONENT(MKT_MarketMenu, engine::Component)

 public:
  std::string market_name;
  engine::Handle<engine::GameObject> currencyPrototype, virtualPrototype;
  engine::Handle<engine::GameObject> currencyList, virtualList;
  engine::Handle<MKT_ExchangePanel> exchangePanel;
  engine::Handle<MKT_AddCartPanel> add2cartPanel;
  engine::Handle<MKT_ItemInfoPanel> infoPanel;
  std::string headerPath = "Header";

  std::shared_ptr<Market> market() const;
  void OnEnable() override;
  void Reflesh();

  static void Reflect(engine::TypeBuilder<MKT_MarketMenu>& t);

 private:
  ReadyRefresher ready_;
};

class MultipleAdd2Cart : public engine::Component {
  DRESSUP_COMPONENT(MultipleAdd2Cart, engine::Component)

 public:
  std::string inventoryName = "Inventory";
  std::string marketName = "Market";
  engine::Handle<engine::Text> complateText;
  engine::Handle<engine::GameObject> isAllOfThemInCart;
  engine::Handle<engine::GameObject> complated;
  engine::Handle<engine::Text> price;
  engine::Handle<MKT_Item> currency;
  std::vector<engine::Handle<MKT_Item>> items;
  std::shared_ptr<Inventory> inventory;
  std::shared_ptr<Market> market;
  std::vector<MKT_Item*> avaible;

  void OnEnable() override;
  void Reflesh();
  void AddToCart();

  static void Reflect(engine::TypeBuilder<MultipleAdd2Cart>& t);

 private:
  bool allInCart_ = false;
  bool complete_ = false;
  ReadyRefresher ready_;
};

// Every component of a type under the canvas of `o`, shown ones only unless `includeHidden`.
template <class T>
std::vector<T*> OnCanvas(const engine::GameObject& o, bool includeHidden = false);

// The other inventory of a two-inventory screen: the second menu found, or the first when the
// second is `self`.
MKT_InventoryMenu* OtherInventoryMenu(const engine::GameObject& canvasMember, const MKT_InventoryMenu* self);

// Opens a panel: shows it and lets it fill itself.
void OpenTransfer(MKT_TransferPanel* panel, std::shared_ptr<Inventory> from, std::shared_ptr<Inventory> to,
                  InstancePtr item, int index);
void OpenExchange(MKT_ExchangePanel* panel, std::shared_ptr<Market> market, std::shared_ptr<Inventory> to,
                  ProductPtr product, InstancePtr item, bool sell, int index);
void OpenAddCart(MKT_AddCartPanel* panel, std::shared_ptr<Market> market, std::shared_ptr<Inventory> to,
                 ProductPtr product);
void OpenEquip(MKT_EquipPanel* panel, std::shared_ptr<Inventory> from, std::shared_ptr<Equipments> to, int slot,
               int index);

// Equip mode of a tap: shows the item in `info` and, when a slot zone on the canvas takes it
// (the last empty accepting slot, else the last occupied one), offers `equipText` opening the
// first equip panel. Returns whether a slot was found.
bool OfferEquip(const engine::GameObject& canvasMember, const std::shared_ptr<Inventory>& inv, const InstancePtr& item,
                MKT_ItemInfoPanel* info, const std::string& equipText, bool autoClick);

}  // namespace Loom::MKT

#include "engine/core/game_object.h"
#include "market/ui/ui_helpers.h"

namespace Loom::MKT {
template <class T>
std::vector<T*> OnCanvas(const engine::GameObject& o, bool includeHidden) {
  engine::GameObject* canvas = CanvasObjectOf(o);
  return canvas ? canvas->GetComponentsInChildren<T>(includeHidden) : std::vector<T*>{};
}
}  // namespace Loom::MKT
