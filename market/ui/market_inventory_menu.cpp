/*
 * Lists a market's stock as tappable entries and edits the products made from it. Reflesh rebuilds
 * the entries; a tap or Select leads to Selected, which stores the item and its product, rebuilds
 * the list, then shows the manager controls that fit. AddUnique, AddProduct, Save and Remove act
 * on that stored selection and set reClick before calling Reflesh, so that the rebuild selects the
 * same item again with its product looked up anew.
 */
#include "market/ui/market_inventory_menu.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "market/bullets.h"
#include "market/manager.h"

namespace Loom::MKT {

std::shared_ptr<Market> MKT_MarketInventoryMenu::market() const { return MKT_Manager::GetMarket(market_name); }

void MKT_MarketInventoryMenu::OnEnable() {
  ready_.RefleshWhenReady(*this, [this] { Reflesh(); });
}

// Matches a unique product by item pointer and a normal one by type name. The first normal match
// is only remembered while the scan goes on, so list order does not matter: with a normal Hat
// product at index 0 and this hat's own product at index 1, the second is returned. Another item's
// unique product is never a fallback. Null means the item is not a product.
ProductPtr MKT_MarketInventoryMenu::ProductFor(const Market& m, const InstancePtr& item) const {
  ProductPtr normal;
  for (const ProductPtr& p : m.products()) {
    if (!p || !item) continue;
    if (auto u = std::dynamic_pointer_cast<MKT_ProductUnique>(p)) {
      if (u->item.get() == item.get()) return p;  // its very own product comes first
    } else if (!normal && p->type() && p->type()->name() == item->TypeName()) {
      normal = p;
    }
  }
  return normal;
}

// Null when the scene has no such node, so callers check before using the rows.
engine::GameObject* MKT_MarketInventoryMenu::PriceRows() const {
  return gameObject().Find(manager_list + "/Viewport/Content");
}

void MKT_MarketInventoryMenu::Reflesh() {
  auto m = market();
  if (!m) {
    engine::Log::Error("market not found : " + market_name);
    return;
  }
  if (prototype) prototype->SetActive(false);
  // Each rebuild returns the manager to its nothing-selected state. That is why Selected calls
  // Reflesh first and shows its controls afterwards.
  for (const std::string* p : {&manager_add_product, &manager_add_unique, &manager_list, &manager_remove, &manager_save})
    SetShown(gameObject(), *p, false);
  SetShown(gameObject(), manager_select, true);
  engine::GameObject& list = targetObject();
  // The name prefix tells generated entries from other children of the list, which stay.
  for (const auto& c : list.children())
    if (c->name().rfind("Item", 0) == 0) scene().Destroy(c.get());
  if (!prototype) return;
  for (int id : m->GetPositionsAll()) {
    InstancePtr item = m->GetAtPosition(id);
    if (!item) continue;
    engine::GameObject* e = scene().Instantiate(*prototype, &list);
    // The id in the name is the stock position; OnMoved reads the new order back from these names.
    e->setName("Item" + std::to_string(id));
    e->SetActive(true);
    SetShown(*e, selectedPath, selected_item && item.get() == selected_item.get());
    BroadcastItem(*e, item);
    ProductPtr product = ProductFor(*m, item);
    engine::GameObject* icon = e->Find(price_imagePath);
    if (product && !product->prices.empty()) {
      if (product->prices.front()) ShowPrice(*e, price_imagePath, price_countPath, *product->prices.front());
      // The first price is already on the label; the cycler is added only when there is a second
      // one to alternate with.
      if (product->prices.size() >= 2) {
        auto* cycler = e->AddComponent<MKT_PriceCycler>();
        cycler->prices = product->prices;
        cycler->imagePath = price_imagePath;
        cycler->countPath = price_countPath;
        cycler->Begin(pricePeriod);
      }
    } else {
      // Two cases end here: a product without prices shows needPriceText, an item without a
      // product shows notProductText.
      if (icon) icon->SetActive(false);
      SetLabel(*e, price_countPath, MKT_Manager::Translate(product ? needPriceText : notProductText));
    }
    if (engine::Text* count = TextAt(*e, countPath)) {
      count->gameObject().SetActive(true);
      auto u = std::dynamic_pointer_cast<MKT_ProductUnique>(product);
      // A stack shows its size, an item with its very own product a star, and an item covered by a
      // normal product or by none an empty label.
      count->SetText(item->IsCountable() ? CountText(AsCountable(item)->count)
                                         : (u && u->item.get() == item.get() ? "*" : ""));
    }
    engine::Handle<MKT_MarketInventoryMenu> self(this);
    OnTap(*e, [self, product, item] {
      if (self) self->Selected(product, item);
    });
    // Selected calls Reflesh again, so reClick has to be cleared first or the two would call each
    // other without end. The return matters as well: the nested call has already built the full
    // list, and going on would append the remaining entries a second time.
    if (reClick && selected_item && item.get() == selected_item.get()) {
      reClick = false;
      Selected(product, item);
      return;
    }
  }
}

void MKT_MarketInventoryMenu::Select(int id) {
  auto m = market();
  InstancePtr item = m ? m->GetAtPosition(id) : nullptr;
  if (!item) return;
  Selected(ProductFor(*m, item), item);
}

// Handles both a user's selection and the repeat after an edit. A null product leaves just the add
// controls; otherwise the price rows are filled from the product.
void MKT_MarketInventoryMenu::Selected(const ProductPtr& product, const InstancePtr& item) {
  selected_product = product;
  selected_item = item;
  Reflesh();
  bool unique = item && !item->IsCountable();
  SetShown(gameObject(), manager_select, false);
  if (!product) {
    SetShown(gameObject(), manager_add_product, true);
    SetShown(gameObject(), manager_add_unique, unique);
    for (const std::string* p : {&manager_list, &manager_remove, &manager_save}) SetShown(gameObject(), *p, false);
    return;
  }
  SetShown(gameObject(), manager_add_product, false);
  // An item sold through a normal product can still be given a product of its own, but not a
  // second unique one.
  SetShown(gameObject(), manager_add_unique, unique && std::dynamic_pointer_cast<MKT_ProductNormal>(product));
  for (const std::string* p : {&manager_list, &manager_remove, &manager_save}) SetShown(gameObject(), *p, true);
  engine::GameObject* rows = PriceRows();
  if (!rows || !currencies) return;
  engine::GameObject* sample = rows->Find("Sample");
  if (sample) sample->SetActive(false);
  for (const auto& h : currencies->items) {
    MKT_Item* cur = h.get();
    if (!cur) continue;
    // Rows are named after their currency and kept between selections, so the sample is copied
    // once per currency and later selections only rewrite the two numbers.
    engine::GameObject* row = rows->Find(cur->name());
    if (!row && sample) {
      row = scene().Instantiate(*sample, rows);
      row->setName(cur->name());
      std::string icon = IconProperty(cur->GetAsType().get());
      ShowSprite(ImageAt(*row, "Image"), icon.empty() ? "default-item-icon" : icon);
      row->SetActive(true);
    }
    if (!row) continue;
    // -1 stands for "no price" in both fields; Save skips a row where both are negative.
    std::string sell = "-1", buy = "-1";
    for (const PricePtr& p : product->prices)
      if (p && p->currency && p->currency->item() == cur) {
        sell = CountText(p->price);
        buy = CountText(p->priceForGet);
        break;
      }
    if (engine::GameObject* s = row->Find("SELL"))
      if (auto* in = s->GetComponent<engine::InputField>()) in->SetText(sell);
    if (engine::GameObject* b = row->Find("BUY"))
      if (auto* in = b->GetComponent<engine::InputField>()) in->SetText(buy);
  }
}

// Collects the prices in a separate list and assigns it after the last row has parsed, so an early
// return leaves the product as it was. The new list replaces the old one whole and holds only
// currencies that have a row here.
void MKT_MarketInventoryMenu::Save() {
  if (!selected_product || !currencies) return;
  engine::GameObject* rows = PriceRows();
  if (!rows) return;
  std::vector<PricePtr> prices;
  for (const auto& h : currencies->items) {
    MKT_Item* cur = h.get();
    engine::GameObject* row = cur ? rows->Find(cur->name()) : nullptr;
    if (!row) continue;
    // A missing field reads as -1, no price, while text that does not parse gives an empty
    // optional and stops the save.
    auto read = [&](const char* name) -> std::optional<float> {
      engine::GameObject* o = row->Find(name);
      auto* in = o ? o->GetComponent<engine::InputField>() : nullptr;
      return in ? ParseCount(in->text()) : std::optional<float>(-1);
    };
    std::optional<float> sell = read("SELL"), buy = read("BUY");
    if (!sell || !buy) {
      // Nothing is changed on a typo: the operator fixes the row and saves again.
      FireBullet("MessageBoxError " + Quoted("Prices must be numbers") + " " + Quoted(cur->name()));
      return;
    }
    // One non-negative side is enough to keep the price: 10 and -1 are stored as price 10 and
    // priceForGet -1.
    if (*sell < 0 && *buy < 0) continue;
    auto p = std::make_shared<MKT_Price>();
    p->currency = cur->GetAsType();
    p->price = *sell;
    p->priceForGet = *buy;
    prices.push_back(p);
  }
  selected_product->prices = std::move(prices);
  reClick = true;
  Reflesh();
  FireBullet("MessageBoxSuccess " + Quoted("Product prices saved"));
}

// The product holds the selected item itself, not a copy, because ProductFor recognises it by
// pointer. It starts without prices, so the entry shows needPriceText until Save.
void MKT_MarketInventoryMenu::AddUnique() {
  auto m = market();
  auto u = AsUnique(selected_item);
  if (!m || !u || !m->stock()) return;
  auto p = std::make_shared<MKT_ProductUnique>();
  p->item = u;
  m->stock()->products.push_back(p);
  reClick = true;
  Reflesh();
  FireBullet("MessageBoxSuccess " + Quoted("Unique product added to market") + " " + Quoted(market_name));
}

// The product gets its own copy of the item's type and then covers each stock item of that type
// name that has no unique product.
void MKT_MarketInventoryMenu::AddProduct() {
  auto m = market();
  if (!m || !selected_item || !selected_item->type || !m->stock()) return;
  auto p = std::make_shared<MKT_ProductNormal>();
  p->item = std::make_shared<MKT_ItemType>(*selected_item->type);
  m->stock()->products.push_back(p);
  reClick = true;
  Reflesh();
  FireBullet("MessageBoxSuccess " + Quoted("Product added to market") + " " + Quoted(market_name));
}

void MKT_MarketInventoryMenu::Remove() {
  auto m = market();
  if (!m || !selected_product || !m->stock()) return;
  auto& products = m->stock()->products;
  auto it = std::find(products.begin(), products.end(), selected_product);
  if (it == products.end()) return;
  int k = static_cast<int>(it - products.begin());
  // Display positions are product indices: drop this one and close the gap it leaves.
  std::vector<int> order = m->GetProductPositions();
  products.erase_at(static_cast<std::size_t>(k));
  // With k = 1 and order 2, 0, 1 the result is 1, 0: index 2 moves down, 0 stays, and 1 is
  // dropped.
  std::vector<int> shifted;
  for (int i : order)
    if (i != k) shifted.push_back(i > k ? i - 1 : i);
  m->RecreateProductPositions(shifted);
  // The item stays selected. The rebuild may find it another product, such as a normal one that
  // the removed unique product had hidden.
  selected_product = nullptr;
  reClick = true;
  Reflesh();
  FireBullet("MessageBoxSuccess " + Quoted("Product removed from market") + " " + Quoted(market_name));
}

// Drops that started in this list are ignored. Others must come from an inventory list with a
// menu, whose transfer panel is opened with this market as the destination; the item is found
// through the position in the dragged entry's name.
void MKT_MarketInventoryMenu::OnDropped(Draggable& d) {
  if (d.from.get() == this) return;
  auto* src = dynamic_cast<MKT_InventoryDropZone*>(d.from.get());
  if (!src || !src->inventoryMenu) return Refuse(d);
  auto from = src->inventory();
  auto id = ParseEntryId(d.gameObject().name(), "Item");
  InstancePtr item = from && id ? from->GetAtPosition(*id) : nullptr;
  if (!item) return Refuse(d);
  OpenTransfer(src->inventoryMenu->transferPanel.get(), from, market(), item, d.DropIndex());
  Consume(d);
}

// Takes the new order from the children: Item4, Item0, Item2 gives 4, 0, 2. Hidden children and
// entries already being destroyed are left out, as they are not part of the visible order.
void MKT_MarketInventoryMenu::OnMoved(Draggable& d) {
  auto m = market();
  if (!m) return;
  std::vector<int> ids;
  for (const auto& c : targetObject().children()) {
    if (!c->activeSelf() || c->IsBeingDestroyed()) continue;
    if (auto id = ParseEntryId(c->name(), "Item")) ids.push_back(*id);
  }
  m->RecreatePositions(ids);
}

// The current selection and reClick are not registered; they belong to the running editor, not to
// its configuration.
void MKT_MarketInventoryMenu::Reflect(engine::TypeBuilder<MKT_MarketInventoryMenu>& t) {
  t.Field("market_name", &MKT_MarketInventoryMenu::market_name)
      .Field("prototype", &MKT_MarketInventoryMenu::prototype)
      .Field("pricePeriod", &MKT_MarketInventoryMenu::pricePeriod)
      .Field("currencies", &MKT_MarketInventoryMenu::currencies)
      .Field("countPath", &MKT_MarketInventoryMenu::countPath)
      .Field("selectedPath", &MKT_MarketInventoryMenu::selectedPath)
      .Field("price_imagePath", &MKT_MarketInventoryMenu::price_imagePath)
      .Field("price_countPath", &MKT_MarketInventoryMenu::price_countPath)
      .Field("manager_select", &MKT_MarketInventoryMenu::manager_select)
      .Field("manager_add_unique", &MKT_MarketInventoryMenu::manager_add_unique)
      .Field("manager_add_product", &MKT_MarketInventoryMenu::manager_add_product)
      .Field("manager_save", &MKT_MarketInventoryMenu::manager_save)
      .Field("manager_remove", &MKT_MarketInventoryMenu::manager_remove)
      .Field("manager_list", &MKT_MarketInventoryMenu::manager_list)
      .Field("needPriceText", &MKT_MarketInventoryMenu::needPriceText)
      .Field("notProductText", &MKT_MarketInventoryMenu::notProductText)
      .Method("AddUnique", &MKT_MarketInventoryMenu::AddUnique)
      .Method("AddProduct", &MKT_MarketInventoryMenu::AddProduct)
      .Method("Save", &MKT_MarketInventoryMenu::Save)
      .Method("Remove", &MKT_MarketInventoryMenu::Remove)
      .Method("Select", &MKT_MarketInventoryMenu::Select);
}

}  // namespace Loom::MKT
