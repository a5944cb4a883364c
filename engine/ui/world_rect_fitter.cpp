#include "engine/ui/world_rect_fitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

bool WorldRectFitter::Fit() {
  Camera* cam = Camera::main();
  RectTransform* rt = target.get();
  if (!cam || !rt || !rt->gameObject().activeInHierarchy()) return false;
  const Rect r = rt->worldRect();
  if (!(r.width > 0 && r.height > 0) || !std::isfinite(r.width) || !std::isfinite(r.height)) return false;
  if (!(contentSize.x > 0 && contentSize.y > 0)) return false;
  Vector3 here = transform().position();
  float depth = here.z - cam->transform().position().z;
  Vector3 bl = cam->ScreenToWorldPoint({r.x, r.y, depth});
  Vector3 tr = cam->ScreenToWorldPoint({r.xMax(), r.yMax(), depth});
  float k = std::min((tr.x - bl.x) / contentSize.x, (tr.y - bl.y) / contentSize.y);
  if (!(k > 0) || !std::isfinite(k)) return false;
  Vector3 pos{(bl.x + tr.x) / 2 - contentCenter.x * k, (bl.y + tr.y) / 2 - contentCenter.y * k, here.z};
  if (transform().localScale() != Vector3{k, k, 1}) transform().SetLocalScale({k, k, 1});
  if (here != pos) transform().SetPosition(pos);
  return true;
}

void WorldRectFitter::LateUpdate() {
  RectTransform* rt = target.get();
  if (!rt) return;
  // The layout of this frame's changes, so the figure moves with its panel, not a frame late.
  UiSystem::UpdateLayout();
  const Rect r = rt->worldRect();
  if (r == last_ && Screen::width() == lastScreenW_ && Screen::height() == lastScreenH_) return;
  if (Fit()) {
    last_ = r;
    lastScreenW_ = Screen::width(), lastScreenH_ = Screen::height();
  }
}

void WorldRectFitter::Reflect(TypeBuilder<WorldRectFitter>& t) {
  t.Field("target", &WorldRectFitter::target)
      .Field("contentSize", &WorldRectFitter::contentSize)
      .Field("contentCenter", &WorldRectFitter::contentCenter)
      .Method("Fit", &WorldRectFitter::Fit);
}

}  // namespace engine
