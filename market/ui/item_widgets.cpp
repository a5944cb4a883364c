/*
 * Small components that each put one aspect of an item into the text, image or children of their
 * own object. Most are handed the item through RefleshItem, which Reflect also registers by name,
 * and they accept a null item. The inventory counter instead looks up an inventory by name and
 * fills itself in when enabled.
 */
#include "market/ui/item_widgets.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "market/inventory.h"
#include "market/manager.h"
#include "market/ui/ui_helpers.h"

namespace Loom::MKT {

void ItemInfo_NameHeader::RefleshItem(InstancePtr item) {
  if (auto* t = GetComponent<engine::Text>()) t->SetText(DisplayName(item.get()));
}
void ItemInfo_NameHeader::Reflect(engine::TypeBuilder<ItemInfo_NameHeader>& t) {
  t.Method("RefleshItem", &ItemInfo_NameHeader::RefleshItem);
}

// A null item, or one with no description, hides the whole object instead of leaving the previous
// item's text on view.
void ItemInfo_Description::RefleshItem(InstancePtr item) {
  const MKT_PropertyValue* v = item ? item->GetValue("description") : nullptr;
  if (!v || v->stringValue().empty()) {
    gameObject().SetActive(false);
    return;
  }
  if (auto* t = GetComponent<engine::Text>()) t->SetText(MKT_Manager::Translate(v->stringValue()));
}
void ItemInfo_Description::Reflect(engine::TypeBuilder<ItemInfo_Description>& t) {
  t.Method("RefleshItem", &ItemInfo_Description::RefleshItem);
}

void ItemInfo_Icon::RefleshItem(InstancePtr item) {
  icon = IconName(item.get());
  ShowSprite(GetComponent<engine::Image>(), icon);
}
void ItemInfo_Icon::Reflect(engine::TypeBuilder<ItemInfo_Icon>& t) {
  t.Field("icon", &ItemInfo_Icon::icon).Method("RefleshItem", &ItemInfo_Icon::RefleshItem);
}

void ItemInfo_ImageColor::RefleshItem(InstancePtr item) {
  auto* img = GetComponent<engine::Image>();
  if (!img) return;
  const MKT_PropertyValue* v = item ? item->GetValue(colorProperty) : nullptr;
  // The kind is checked before the colour is read. Anything else resets the image to white, so a
  // tint from the previous item does not linger.
  img->SetColor(v && v->type == MKT_PropertyKind::COLOR ? v->colorValue() : engine::Color{1, 1, 1, 1});
}
void ItemInfo_ImageColor::Reflect(engine::TypeBuilder<ItemInfo_ImageColor>& t) {
  t.Field("colorProperty", &ItemInfo_ImageColor::colorProperty).Method("RefleshItem", &ItemInfo_ImageColor::RefleshItem);
}

void ItemInfo_Count::RefleshItem(InstancePtr item) {
  auto* t = GetComponent<engine::Text>();
  if (!t) return;
  auto c = AsCountable(item);
  // Items that are not countable get an empty label, not a 1.
  t->SetText(c ? CountText(c->count) : std::string());
}
void ItemInfo_Count::Reflect(engine::TypeBuilder<ItemInfo_Count>& t) {
  t.Method("RefleshItem", &ItemInfo_Count::RefleshItem);
}

// Shows one of the two children and hides the other; a null item or missing property counts as
// false.
void ItemInfo_Boolean::RefleshItem(InstancePtr item) {
  const MKT_PropertyValue* p = item ? item->GetValue(property) : nullptr;
  bool v = p && p->boolValue();  // false without a boolean
  SetShown(gameObject(), trueChild, v);
  SetShown(gameObject(), falseChild, !v);
}
void ItemInfo_Boolean::Reflect(engine::TypeBuilder<ItemInfo_Boolean>& t) {
  t.Field("property", &ItemInfo_Boolean::property)
      .Field("trueChild", &ItemInfo_Boolean::trueChild)
      .Field("falseChild", &ItemInfo_Boolean::falseChild)
      .Method("RefleshItem", &ItemInfo_Boolean::RefleshItem);
}

// Until the registry is ready this tries again every 0.1 s. The waiting_ flag keeps a quick
// disable and enable from starting a second timer, and it is cleared before OnEnable runs again so
// that the next wait can be armed. If the component is disabled when the timer fires, the retries
// stop until it is enabled again.
void InventoryInfo_ItemCount::OnEnable() {
  if (MKT_Manager::ready) {
    Reflesh();
  } else if (!waiting_) {
    waiting_ = true;
    Invoke(0.1, [this] {
      waiting_ = false;
      if (isActiveAndEnabled()) OnEnable();
    });
  }
}

void InventoryInfo_ItemCount::Reflesh() {
  auto* t = GetComponent<engine::Text>();
  if (!t) return;
  auto inv = MKT_Manager::GetInventory(inventoryName);
  // An unknown inventory or unset item type shows "?", which keeps it distinct from a count of
  // zero.
  if (!inv || !itemType) {
    t->SetText("?");
    return;
  }
  t->SetText(CountText(inv->Count(*itemType->GetAsType())));
}
void InventoryInfo_ItemCount::Reflect(engine::TypeBuilder<InventoryInfo_ItemCount>& t) {
  t.Field("inventoryName", &InventoryInfo_ItemCount::inventoryName)
      .Field("itemType", &InventoryInfo_ItemCount::itemType)
      .Method("Reflesh", &InventoryInfo_ItemCount::Reflesh);
}

}  // namespace Loom::MKT
