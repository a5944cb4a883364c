// GirlItemInfo_DataEditorAdder: sits in an item-info widget of the market screens and turns
// the widget's parent into a part button for the item shown (its "category" property names
// the part, its definition the look).
#pragma once

#include "engine/core/component.h"
#include "market/item_instance.h"

namespace Loom::Avatar {

class GirlItemInfo_DataEditorAdder : public engine::Component {
  DRESSUP_COMPONENT(GirlItemInfo_DataEditorAdder, engine::Component)

 public:
  void RefleshItem(MKT::InstancePtr item);

  static void Reflect(engine::TypeBuilder<GirlItemInfo_DataEditorAdder>& t);
};

}  // namespace Loom::Avatar
