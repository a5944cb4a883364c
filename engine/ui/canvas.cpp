/*
 * Fits a canvas to the screen, registers root canvases with the render and UI systems, and turns
 * the hierarchy below into draw quads. Awake() looks up the rectangle that fitting, enabling and
 * drawing depend on; without it they do nothing useful. registered_ remembers that OnEnable()
 * added the canvas, so that SetSortOrder() and OnDisable() touch those systems only in that case.
 */
#include "engine/ui/canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // Rectangles that don't meet get size 0 instead of a negative one: spans 0 to 10 and 20 to 30
  // give width 0, and Walk() stops there.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// ctx is passed by value, so the alpha and clip set here reach the subtree but not the siblings.
void Walk(RectTransform& rt, UiDrawContext ctx, DrawList& out) {
  if (rt.group()) {
    ctx.alpha *= rt.group()->alpha;
    if (ctx.alpha <= 0) return;
  }
  // Drawn before the mask is applied, so an object's own graphic is clipped by its ancestors'
  // masks and not by its own.
  if (rt.graphic()) rt.graphic()->AddQuads(out, ctx);
  if (rt.mask()) {
    Rect m = rt.worldRect();
    ctx.clip = ctx.clipped ? Intersect(ctx.clip, m) : m;
    ctx.clipped = true;
    if (ctx.clip.width <= 0 || ctx.clip.height <= 0) return;
  }
  for (const auto& child : rt.gameObject().children()) {
    if (!child->activeInHierarchy()) continue;
    if (RectTransform* c = AsRect(*child)) Walk(*c, ctx, out);
  }
}
}  // namespace

void Canvas::SetSortOrder(int order) {
  if (order == sortOrder_) return;
  sortOrder_ = order;
  // order() has just changed, so the source is removed and added again. An unregistered canvas
  // only keeps the number.
  if (registered_) {
    RenderSystem::RemoveSource(this);
    RenderSystem::AddSource(this);
    UiSystem::SortCanvases();
  }
}

bool Canvas::isRootCanvas() const {
  for (GameObject* p = gameObject().parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

bool Canvas::FitScreen() {
  if (!rect_) return false;
  Vector2 s{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  // With a scaler the canvas still covers the screen, in units of its reference layout.
  float k = 1;
  if (CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) {
    k = scaler->ScaleFor(s);
    scaler->applied_ = k;
  }
  Vector2 zero{0, 0};
  Vector2 size{s.x / k, s.y / k};
  // The position is in pixels while the size is in scaled units. A 1000x600 screen at scale
  // 600/720 gives a 1200x720 rectangle, and a pivot of 0.5 puts it at (500, 300).
  Vector2 pos{s.x * rect_->pivot_.x, s.y * rect_->pivot_.y};
  Vector3 scale{k, k, 1};
  // When nothing differs, the rectangle is not marked dirty and the caller learns that no change
  // was made.
  if (rect_->anchorMin_ == zero && rect_->anchorMax_ == zero && rect_->sizeDelta_ == size &&
      rect_->anchoredPosition_ == pos && rect_->localScale() == scale)
    return false;
  if (rect_->localScale() != scale) {
    rect_->writing_ = true;  // the anchored values are written just below
    rect_->SetLocalScale(scale);
    rect_->writing_ = false;
  }
  rect_->SetLayoutValues(zero, zero, pos, size);
  rect_->SyncLocalPosition();
  rect_->SetDirty();
  return true;
}

void Canvas::Awake() {
  rect_ = AsRect(transform());
  if (!rect_) Log::Warning(gameObject().name() + ": a Canvas needs a RectTransform; it draws nothing");
}

void Canvas::OnEnable() {
  UiSystem::Install(scene());
  if (!rect_) return;
  rect_->canvas_ = this;
  // This test is narrower than isRootCanvas(): a canvas below a plain object is registered, but
  // not fitted here.
  if (gameObject().parent() == nullptr) FitScreen();
  if (isRootCanvas()) {
    RenderSystem::AddSource(this);
    UiSystem::AddCanvas(this);
    registered_ = true;
  }
}

void Canvas::OnDisable() {
  // Cleared only if the link still points here, so another canvas's link survives.
  if (rect_ && rect_->canvas_ == this) rect_->canvas_ = nullptr;
  if (registered_) {
    RenderSystem::RemoveSource(this);
    UiSystem::RemoveCanvas(this);
    registered_ = false;
  }
}

void Canvas::CollectDraws(DrawList& out) {
  if (!rect_ || !gameObject().activeInHierarchy()) return;
  Walk(*rect_, UiDrawContext{}, out);
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Property("sortOrder", &Canvas::sortOrder, &Canvas::SetSortOrder, true).ReadOnly("isRootCanvas", &Canvas::isRootCanvas);
}

}  // namespace engine
