/*
 * Tells the owning RectTransform when layout overrides change and exposes those overrides as
 * properties. The property setters all end in Changed, so values set through reflection reach the
 * layout too.
 */
#include "engine/ui/layout_element.h"

#include "engine/ui/rect_transform.h"

namespace engine {

// Enabling, disabling and every setter come through here. An object without a RectTransform has no
// layout to update, so nothing happens.
void LayoutElement::Changed() {
  if (RectTransform* rt = AsRect(transform())) {
    rt->elementKnown_ = false;  // which element counts may have changed
    rt->SetDirty();
  }
}

void LayoutElement::OnDestroy() {
  // Makes the rectangle look up its element again instead of relying on this one.
  if (RectTransform* rt = AsRect(transform())) rt->elementKnown_ = false;
}

void LayoutElement::Reflect(TypeBuilder<LayoutElement>& t) {
  t.Property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout, true)
      .Property("minWidth", &LayoutElement::minWidth, &LayoutElement::SetMinWidth, true)
      .Property("minHeight", &LayoutElement::minHeight, &LayoutElement::SetMinHeight, true)
      .Property("preferredWidth", &LayoutElement::preferredWidth, &LayoutElement::SetPreferredWidth, true)
      .Property("preferredHeight", &LayoutElement::preferredHeight, &LayoutElement::SetPreferredHeight, true)
      .Property("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth, true)
      .Property("flexibleHeight", &LayoutElement::flexibleHeight, &LayoutElement::SetFlexibleHeight, true);
}

}  // namespace engine
