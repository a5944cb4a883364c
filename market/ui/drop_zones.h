// Drag and drop on the market screens. Entries of the lists carry a Draggable; while one is
// dragged it hangs directly under the canvas and a gap named "Placeholder" marks where it
// would land. Each list is a DropZone; a pair of zones stands for one action (sell, buy, add to
// cart, transfer, equip, take off, reorder). Zones do not change the model on a drop: they open
// the panel that confirms the action, with the drop index. Taking an item off a slot and
// reordering happen at once.
//
// Entry names carry their key: "Item" + position id (inventories, the stock editor),
// "Product" + product index (markets), "Item0" (cart lines).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/handle.h"
#include "engine/ui/event_handlers.h"
#include "market/filters.h"
#include "market/ui/menus.h"

namespace Loom::MKT {

class DropZone;

class Draggable : public engine::Component,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler {
  DRESSUP_COMPONENT(Draggable, engine::Component)

 public:
  engine::Handle<engine::GameObject> parentToReturnTo;
  engine::Handle<engine::GameObject> placeholderParent;
  engine::Handle<engine::GameObject> placeholder;
  engine::Handle<DropZone> from;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  // Between a begin-drag the game accepted and the end of that drag.
  bool dragging() const { return dragging_; }
  // The gap's place in its list (-1 without a gap).
  int DropIndex() const;

  static void Reflect(engine::TypeBuilder<Draggable>& t);

 private:
  bool dragging_ = false;
  std::vector<float> xs_;  // scratch for the gap's index, kept between pointer moves
};

// An entry that always snaps back: a copy holds its place during the drag.
class GhostDraggable : public engine::Component,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
  DRESSUP_COMPONENT(GhostDraggable, engine::Component)

 public:
  engine::Handle<engine::GameObject> Ghost;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  static void Reflect(engine::TypeBuilder<GhostDraggable>& t);
};

class DropZone : public engine::Component,
                 public engine::IDropHandler,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler {
  DRESSUP_COMPONENT(DropZone, engine::Component)

 public:
  engine::Handle<engine::GameObject> target;

  void OnDrop(engine::PointerEventData& e) override;
  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  virtual void OnEnter(Draggable& d) {}
  virtual void OnExit(Draggable& d) {}
  virtual void OnMoved(Draggable& d) {}
  virtual void OnDropped(Draggable& d);
  virtual void Reflesh() {}

  engine::GameObject& targetObject() const;
  static void Reflect(engine::TypeBuilder<DropZone>& t);

 protected:
  // The dragged entry goes away: the list it came from is rebuilt by the panel or refresh.
  void Consume(Draggable& d);
  // A drop this zone has no action for: the entry goes back, and the player is told.
  void Refuse(Draggable& d);
  ReadyRefresher ready_;
};

class MKT_InventoryDropZone : public DropZone {
  DRESSUP_COMPONENT(MKT_InventoryDropZone, DropZone)

 public:
  engine::Handle<MKT_InventoryMenu> inventoryMenu;
  engine::Handle<engine::GameObject> prototype;
  engine::Handle<MKT_ItemInfoPanel> infoPanel;
  bool autoClickToInfoPanelFunction = false;
  engine::Handle<engine::GameObject> empty;
  std::vector<engine::Handle<MKT_Filter>> filters;
  std::string SellText = "Sell";
  std::string EquipText = "Equip";
  std::string TransferText = "Transfer";

  std::shared_ptr<Inventory> inventory() const;
  void OnEnable() override;
  void Reflesh() override;
  void OnDropped(Draggable& d) override;
  void OnMoved(Draggable& d) override;
  void SetFilter(MKT_Filter* filter);
  void AddFilter(MKT_Filter* filter);
  void RemoveFilter(MKT_Filter* filter);
  void ClearFilters();

  // How many entries the last Reflesh() had to make (the others were kept).
  int clonedOnLastRefresh = 0;

  static void Reflect(engine::TypeBuilder<MKT_InventoryDropZone>& t);

 private:
  void Tap(int id);
  int shownLanguage_ = -1;  // the language kept entries were labelled in
  struct Entry {
    int id;
    engine::Handle<engine::GameObject> object;
    const MKT_ItemInstance* item;
  };
  std::vector<Entry> entries_;  // what the last refresh showed, in order
};

class MKT_MarketDropZone : public DropZone {
  DRESSUP_COMPONENT(MKT_MarketDropZone, DropZone)

 public:
  engine::Handle<MKT_MarketMenu> marketMenu;
  engine::Handle<engine::GameObject> prototype;
  float pricePeriod = 2;
  bool autoClickToInfoPanelFunction = false;
  bool addToCartEnabled = false;
  bool inCartMarkersEnabled = true;
  engine::Handle<engine::GameObject> empty;
  std::vector<engine::Handle<MKT_Filter>> filters;
  std::string countPath = "Count";
  std::string price_imagePath = "PriceImage";
  std::string price_countPath = "PriceCount";
  std::string inCartPath = "inCart";
  std::string buyText = "Buy";
  std::string removeCartText = "Remove From Cart";
  std::string addToCartText = "Add To Cart";

  std::shared_ptr<Market> market() const;
  void OnEnable() override;
  void Reflesh() override;
  void OnDropped(Draggable& d) override;
  void OnMoved(Draggable& d) override;
  void SetFilter(MKT_Filter* filter);
  void AddFilter(MKT_Filter* filter);
  void RemoveFilter(MKT_Filter* filter);
  void ClearFilters();

  static void Reflect(engine::TypeBuilder<MKT_MarketDropZone>& t);

 private:
  void Tap(int index, const ProductPtr& product, const InstancePtr& item, std::shared_ptr<BuyRequest> cartLine);
};

class MKT_CartDropZone : public DropZone {
  DRESSUP_COMPONENT(MKT_CartDropZone, DropZone)

 public:
  std::string inventory_name;
  engine::Handle<engine::GameObject> prototype;
  engine::Handle<MKT_ItemInfoPanel> infoPanel;
  std::string removePath = "Remove";
  std::string price_imagePath = "PriceImage";
  std::string price_countPath = "PriceCount";
  std::string buyText = "BUY";
  engine::Handle<engine::GameObject> empty;
  engine::EventList CanBuy, CannotBuy, WhenCartChanged;
  engine::Handle<MKT_Item> currency;

  void OnEnable() override;
  void Reflesh() override;
  void OnDropped(Draggable& d) override;
  void ClearCart();
  void BuyCart();
  void SetTotalPriceCurrency(MKT_Item* item);
  void GetTotalPrice(engine::Text* label);

  static void Reflect(engine::TypeBuilder<MKT_CartDropZone>& t);
};

class MKT_SlotDropZone : public DropZone {
  DRESSUP_COMPONENT(MKT_SlotDropZone, DropZone)

 public:
  std::string equipmentName;
  std::string slotName;
  int slotId = -1;
  engine::Handle<MKT_ItemInfoPanel> infoPanel;
  std::string itemPath = "Item";
  std::string emptyPath = "Empty";
  std::string DeEquipText = "DeEquip";
  engine::EventList whenDefault, whenCanEquip, whenCannotEquip, isEquipted, isNotEquipted;

  std::shared_ptr<Equipments> equipments() const;
  // Resolves `slotId` from `slotName` when needed; false (logged) when the set or slot is missing.
  bool Resolve();
  void Start() override;
  void OnEnable() override;
  void Reflesh() override;
  void OnEnter(Draggable& d) override;
  void OnExit(Draggable& d) override;
  void OnDropped(Draggable& d) override;
  void OnMoved(Draggable& d) override;
  void DeEquip(MKT_InventoryMenu* invMenu);
  void DeEquipFirst();
  void ShowItemInfo();

  static void Reflect(engine::TypeBuilder<MKT_SlotDropZone>& t);
};

// Shows the next price of a product entry every `period` seconds, while the entry is shown.
class MKT_PriceCycler : public engine::Component {
  DRESSUP_COMPONENT(MKT_PriceCycler, engine::Component)

 public:
  std::vector<PricePtr> prices;
  std::string imagePath = "PriceImage";
  std::string countPath = "PriceCount";
  int current = 0;
  void Begin(float period);
  void ShowNext();
  static void Reflect(engine::TypeBuilder<MKT_PriceCycler>& t);
};

// Writes a price (currency icon and unit price) into an entry.
void ShowPrice(engine::GameObject& entry, const std::string& imagePath, const std::string& countPath,
               const MKT_Price& price);

}  // namespace Loom::MKT
