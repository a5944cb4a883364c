/*
 * Each frame turns the content's and the viewport's world rectangles into two fractions, the
 * thumb's length and its distance from the top, and writes them as anchors within the track.
 */
#include "avatar/scroll_hint.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace Loom::Avatar {

void ScrollHint::LateUpdate() {
  engine::ScrollRect* s = scroll.get();
  if (!s || !s->content || !thumb || !track) return;
  engine::RectTransform* view = s->viewport ? s->viewport.get() : s->GetComponent<engine::RectTransform>();
  if (!view) return;
  const engine::Rect c = s->content->worldRect();
  const engine::Rect v = view->worldRect();
  const bool scrolls = c.height > v.height + 1;
  if (track->gameObject().activeSelf() != scrolls) track->gameObject().SetActive(scrolls);
  if (!scrolls) return;
  const float size = std::clamp(v.height / c.height, 0.05f, 1.0f);
  // World y grows upwards. With content 400 high, a view of 100 and 150 scrolled past, size is
  // 0.25 and top 0.375, so the anchors run from 0.375 to 0.625.
  const float top = std::clamp((c.yMax() - v.yMax()) / c.height, 0.0f, 1.0f - size);
  if (top == lastTop_ && size == lastSize_) return;
  lastTop_ = top;
  lastSize_ = size;
  thumb->SetAnchorMin({0, 1 - top - size});
  thumb->SetAnchorMax({1, 1 - top});
  thumb->SetOffsetMin({0, 0});
  thumb->SetOffsetMax({0, 0});
}

void ScrollHint::Reflect(engine::TypeBuilder<ScrollHint>& t) {
  t.Field("scroll", &ScrollHint::scroll).Field("track", &ScrollHint::track).Field("thumb", &ScrollHint::thumb);
}

}  // namespace Loom::Avatar
