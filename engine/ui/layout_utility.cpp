/*
 * Answers two questions about a rectangle: whether it takes part in its parent's layout, and which
 * sizes it asks for along one axis.
 */
#include "engine/ui/layout_utility.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Looks at the object's own active flag, not its parents'.
bool LayoutUtility::Participates(const RectTransform& rt) {
  const GameObject& o = rt.gameObject();
  if (!o.activeSelf()) return false;
  const LayoutElement* e = rt.layoutElement();
  return !(e && e->ignoreLayout());
}

LayoutSizes LayoutUtility::Get(RectTransform& rt, int axis) {
  LayoutSizes s;
  GameObject& o = rt.gameObject();
  // A disabled group is passed over and the graphic gets its turn.
  if (auto* g = o.GetComponent<LayoutGroup>(); g && g->enabled()) {
    s = g->CalcSizes(axis);
  } else if (Graphic* gr = o.GetComponent<Graphic>(); gr && gr->enabled()) {
    Vector2 p = gr->GetPreferredSize();
    s.preferred = axis == 0 ? p.x : p.y;
  }
  if (const LayoutElement* e = rt.layoutElement()) {
    float mn = axis == 0 ? e->minWidth() : e->minHeight();
    float pr = axis == 0 ? e->preferredWidth() : e->preferredHeight();
    float fx = axis == 0 ? e->flexibleWidth() : e->flexibleHeight();
    // Zero is a real override; a negative value keeps what the content gave.
    if (mn >= 0) s.min = mn;
    if (pr >= 0) s.preferred = pr;
    if (fx >= 0) s.flexible = fx;
  }
  // A minimum of 30 lifts a preferred 20 to 30.
  s.preferred = std::max(s.preferred, s.min);
  return s;
}

}  // namespace engine
