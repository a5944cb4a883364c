// Item widgets: small components on list entries and in the info panel. Each answers the
// "RefleshItem" message with an item by filling one label or image of its own object.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "market/item_instance.h"

namespace Loom::MKT {

class ItemInfo_NameHeader : public engine::Component {
  DRESSUP_COMPONENT(ItemInfo_NameHeader, engine::Component)
 public:
  void RefleshItem(InstancePtr item);
  static void Reflect(engine::TypeBuilder<ItemInfo_NameHeader>& t);
};

class ItemInfo_Description : public engine::Component {
  DRESSUP_COMPONENT(ItemInfo_Description, engine::Component)
 public:
  void RefleshItem(InstancePtr item);
  static void Reflect(engine::TypeBuilder<ItemInfo_Description>& t);
};

class ItemInfo_Icon : public engine::Component {
  DRESSUP_COMPONENT(ItemInfo_Icon, engine::Component)
 public:
  std::string icon = "default-item-icon";
  void RefleshItem(InstancePtr item);
  static void Reflect(engine::TypeBuilder<ItemInfo_Icon>& t);
};

class ItemInfo_ImageColor : public engine::Component {
  DRESSUP_COMPONENT(ItemInfo_ImageColor, engine::Component)
 public:
  std::string colorProperty = "color";
  void RefleshItem(InstancePtr item);
  static void Reflect(engine::TypeBuilder<ItemInfo_ImageColor>& t);
};

class ItemInfo_Count : public engine::Component {
  DRESSUP_COMPONENT(ItemInfo_Count, engine::Component)
 public:
  void RefleshItem(InstancePtr item);
  static void Reflect(engine::TypeBuilder<ItemInfo_Count>& t);
};

class ItemInfo_Boolean : public engine::Component {
  DRESSUP_COMPONENT(ItemInfo_Boolean, engine::Component)
 public:
  std::string property = "booleanValue";
  std::string trueChild = "true";
  std::string falseChild = "false";
  void RefleshItem(InstancePtr item);
  static void Reflect(engine::TypeBuilder<ItemInfo_Boolean>& t);
};

// How many of one type an inventory holds ("?" when the inventory or the type is missing).
class InventoryInfo_ItemCount : public engine::Component {
  DRESSUP_COMPONENT(InventoryInfo_ItemCount, engine::Component)
 public:
  std::string inventoryName = "Inventory";
  // "itemType" in scene data: "type" there names the component class.
  engine::Handle<MKT_Item> itemType;
  void OnEnable() override;
  void Reflesh();
  static void Reflect(engine::TypeBuilder<InventoryInfo_ItemCount>& t);

 private:
  bool waiting_ = false;
};

}  // namespace Loom::MKT
