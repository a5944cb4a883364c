/*
 * Links an enabled group to its rectangle, where drawing finds its alpha, and decides whether a
 * control may be used by climbing from it through its ancestors.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void CanvasGroup::Awake() { rect_ = AsRect(transform()); }
void CanvasGroup::OnEnable() {
  if (rect_) rect_->group_ = this;
}
void CanvasGroup::OnDisable() {
  if (rect_ && rect_->group_ == this) rect_->group_ = nullptr;
}

bool CanvasGroup::AllowsInteraction(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent()) {
    for (const auto& c : p->components()) {
      auto* g = dynamic_cast<const CanvasGroup*>(c.get());
      if (!g || !g->isActiveAndEnabled()) continue;
      // Tested before ignoreParentGroups, so a group that ignores its parents can still block its
      // own subtree. Disabled groups were skipped above and neither block nor end the climb.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace engine
