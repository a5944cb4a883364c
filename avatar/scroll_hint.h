// ScrollHint: shows that a list scrolls — a thumb on a track beside the list, as long as the
// visible part is of the whole and placed where the view is — and hides the track when
// everything fits. Read once a frame from the content's and viewport's world rectangles; the
// thumb moves only when they changed. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace Loom::Avatar {

class ScrollHint : public engine::Component {
  DRESSUP_COMPONENT(ScrollHint, engine::Component)

 public:
  engine::Handle<engine::ScrollRect> scroll;
  engine::Handle<engine::RectTransform> track;  // the thumb's parent, shown only when it scrolls
  engine::Handle<engine::RectTransform> thumb;

  void LateUpdate() override;

  static void Reflect(engine::TypeBuilder<ScrollHint>& t);

 private:
  float lastTop_ = -1, lastSize_ = -1;
};

}  // namespace Loom::Avatar
