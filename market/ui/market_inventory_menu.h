// MKT_MarketInventoryMenu: the in-game editor of one market's stock and products. It lists
// the whole stock; selecting an entry offers to make it a product (normal for its type, or
// unique for that very item), to edit its prices per currency, or to withdraw it. Items come
// into the stock by dragging them from an inventory list onto the editor. Changes go into the
// market's saved stock and product list.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "market/abstract_inventory.h"
#include "market/ui/drop_zones.h"

namespace Loom::MKT {

class MKT_MarketInventoryMenu : public DropZone {
  DRESSUP_COMPONENT(MKT_MarketInventoryMenu, DropZone)

 public:
  std::string market_name;
  engine::Handle<engine::GameObject> prototype;
  float pricePeriod = 2;
  engine::Handle<MKT_AbstractInventory> currencies;
  std::string countPath = "Count";
  std::string selectedPath = "Selected";
  std::string price_imagePath = "PriceImage";
  std::string price_countPath = "PriceCount";
  std::string manager_select = "Manager/Select";
  std::string manager_add_unique = "Manager/AddUnique";
  std::string manager_add_product = "Manager/AddProduct";
  std::string manager_save = "Manager/Save";
  std::string manager_remove = "Manager/Remove";
  std::string manager_list = "Manager/List";
  std::string needPriceText = "NEED PRICE";
  std::string notProductText = "NOT PRODUCT";
  ProductPtr selected_product;
  InstancePtr selected_item;

  std::shared_ptr<Market> market() const;
  void OnEnable() override;
  void Reflesh() override;
  void AddUnique();
  void AddProduct();
  void Save();
  void Remove();
  void OnDropped(Draggable& d) override;
  void OnMoved(Draggable& d) override;
  // Selects the entry of that stock id, as a tap does.
  void Select(int id);

  static void Reflect(engine::TypeBuilder<MKT_MarketInventoryMenu>& t);

 private:
  void Selected(const ProductPtr& product, const InstancePtr& item);
  ProductPtr ProductFor(const Market& m, const InstancePtr& item) const;
  engine::GameObject* PriceRows() const;
  bool reClick = false;
};

}  // namespace Loom::MKT
