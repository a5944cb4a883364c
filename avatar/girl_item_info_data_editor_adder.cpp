/*
 * Copies a market item's category and type name into the Property and Value of a GirlDataEditor on
 * the parent object. The editor is added when the parent has none and reused after that; without a
 * parent or an item nothing changes.
 */
#include "avatar/girl_item_info_data_editor_adder.h"

#include "avatar/girl_data_editor.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace Loom::Avatar {

void GirlItemInfo_DataEditorAdder::RefleshItem(MKT::InstancePtr item) {
  engine::GameObject* parent = gameObject().parent();
  if (!parent || !item) return;
  auto* editor = parent->GetComponent<GirlDataEditor>();
  if (!editor) editor = parent->AddComponent<GirlDataEditor>();
  const MKT::MKT_PropertyValue* category = item->GetValue("category");
  if (!category) engine::Log::Warning("GirlItemInfo_DataEditorAdder: item " + item->TypeName() + " has no category");
  // Overwritten even without a category, so the part of a previously shown item does not linger.
  editor->Property = category ? category->stringValue() : std::string();
  editor->Value = item->TypeName();
}

void GirlItemInfo_DataEditorAdder::Reflect(engine::TypeBuilder<GirlItemInfo_DataEditorAdder>& t) {
  t.Method("RefleshItem", &GirlItemInfo_DataEditorAdder::RefleshItem);
}

}  // namespace Loom::Avatar
