/*
 * Scales and centres a world object so that its content box fits a screen rectangle. OnEnable
 * lists the fitter and dirties its target; the layout pass then calls AfterLayout, which lets each
 * listed fitter refit if its rectangle or the screen size changed. Fit does the placing and can
 * also be called directly.
 */
#include "engine/ui/world_rect_fitter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool WorldRectFitter::Fit() {
  Camera* cam = Camera::main();
  RectTransform* rt = target.get();
  if (!cam || !rt || !rt->gameObject().activeInHierarchy()) return false;
  const Rect r = rt->worldRect();
  // Written as a negated test so that NaN sizes are rejected too.
  if (!(r.width > 0 && r.height > 0) || !std::isfinite(r.width) || !std::isfinite(r.height)) return false;
  if (!(contentSize.x > 0 && contentSize.y > 0)) return false;
  Vector3 here = transform().position();
  float depth = here.z - cam->transform().position().z;
  Vector3 bl = cam->ScreenToWorldPoint({r.x, r.y, depth});
  Vector3 tr = cam->ScreenToWorldPoint({r.xMax(), r.yMax(), depth});
  // The tighter axis decides: a 2 by 4 content box in a 6 by 8 world area gives min(3, 2) = 2.
  float k = std::min((tr.x - bl.x) / contentSize.x, (tr.y - bl.y) / contentSize.y);
  if (!(k > 0) || !std::isfinite(k)) return false;
  // The content's offset grows with the scale, so it is multiplied by k before being subtracted; z
  // is kept.
  Vector3 pos{(bl.x + tr.x) / 2 - contentCenter.x * k, (bl.y + tr.y) / 2 - contentCenter.y * k, here.z};
  if (transform().localScale() != Vector3{k, k, 1}) transform().SetLocalScale({k, k, 1});
  if (here != pos) transform().SetPosition(pos);
  return true;
}

namespace {
std::vector<WorldRectFitter*>& Enabled() {
  static auto* v = new std::vector<WorldRectFitter*>;  // layout may run while statics go
  return *v;
}
}  // namespace

void WorldRectFitter::AfterLayout() {
  for (WorldRectFitter* f : Enabled()) f->Refit();
}

void WorldRectFitter::OnEnable() {
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
  // A negative size matches no rectangle that Fit accepts, so the next Refit cannot be skipped.
  last_ = {0, 0, -1, -1};
  if (RectTransform* rt = target.get()) rt->SetDirty();  // a layout pass, then the first fit
}

void WorldRectFitter::OnDisable() { std::erase(Enabled(), this); }

void WorldRectFitter::Refit() {
  RectTransform* rt = target.get();
  if (!rt) return;
  const Rect r = rt->worldRect();
  if (r == last_ && Screen::width() == lastScreenW_ && Screen::height() == lastScreenH_) return;
  // Remembered only on success, so a failed fit is tried again after the next layout pass that
  // does work.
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
