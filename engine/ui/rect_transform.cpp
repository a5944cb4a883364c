#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

RectTransform* AsRect(Transform& t) {
  // type() is one virtual call; a dynamic_cast per node per frame would cost more.
  static const TypeInfo* rectType = &TypeInfoOf<RectTransform>();
  return &t.type() == rectType ? static_cast<RectTransform*>(&t) : nullptr;
}
RectTransform* AsRect(const GameObject& o) { return AsRect(o.transform()); }

namespace {
RectTransform* ParentRect(const RectTransform& rt) {
  GameObject* p = rt.gameObject().parent();
  return p ? AsRect(*p) : nullptr;
}
}  // namespace

void RectTransform::SetAnchorMin(Vector2 v) {
  if (!Finite(v) || v == anchorMin_) return;
  anchorMin_ = v;
  SyncLocalPosition();
  SetDirty();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  if (!Finite(v) || v == anchorMax_) return;
  anchorMax_ = v;
  SyncLocalPosition();
  SetDirty();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  if (!Finite(v) || v == anchoredPosition_) return;
  anchoredPosition_ = v;
  SyncLocalPosition();
  const bool onlyMoved = !selfDirty_ || moveOnly_;  // a second move in a frame is still a move
  SetDirty();
  moveOnly_ = onlyMoved;
}
void RectTransform::SetSizeDelta(Vector2 v) {
  if (!Finite(v) || v == sizeDelta_) return;
  sizeDelta_ = v;
  SyncLocalPosition();
  SetDirty();
}
void RectTransform::SetPivot(Vector2 v) {
  if (!Finite(v) || v == pivot_) return;
  pivot_ = v;
  SyncLocalPosition();
  SetDirty();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Mul(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const { return anchoredPosition_ + Mul(sizeDelta_, Vector2{1 - pivot_.x, 1 - pivot_.y}); }

void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 d = v - offsetMin();
  sizeDelta_ = sizeDelta_ - d;
  anchoredPosition_ = anchoredPosition_ + Mul(d, Vector2{1 - pivot_.x, 1 - pivot_.y});
  SyncLocalPosition();
  SetDirty();
}
void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  sizeDelta_ = sizeDelta_ + d;
  anchoredPosition_ = anchoredPosition_ + Mul(d, pivot_);
  SyncLocalPosition();
  SetDirty();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Vector2 ps = parentSize();
  Vector2 sd = sizeDelta_;
  if (axis == 0) sd.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
  else sd.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(sd);
}

Vector2 RectTransform::parentSize() const {
  if (const RectTransform* p = ParentRect(*this)) return p->size();
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Vector2 RectTransform::size() const {
  // Anchors at one point on both axes (what layout groups give their children): the size is
  // sizeDelta, with no walk up the parents for a size multiplied by zero.
  if (anchorMax_ == anchorMin_) return sizeDelta_;
  Vector2 ps = parentSize();
  return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

const LayoutElement* RectTransform::layoutElement() const {
  if (elementKnown_) {
    if (!element_.IsSet()) return nullptr;
    if (const LayoutElement* e = element_.get(); e && e->enabled()) return e;
  }
  element_ = nullptr;
  for (const auto& c : gameObject().components()) {
    if (auto* e = dynamic_cast<LayoutElement*>(c.get()); e && e->enabled()) {
      element_ = e;
      break;
    }
  }
  elementKnown_ = true;
  return element_.get();
}

bool RectTransform::mirrored() const {
  return UiSystem::layoutDirection() == LayoutDirection::RightToLeft && ParentRect(*this) != nullptr;
}

Rect RectTransform::rect() const {
  Vector2 s = size();
  Vector2 pv = PlacedPivot(mirrored());
  return {-pv.x * s.x, -pv.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const {
  const bool m = mirrored();
  Vector2 a = Lerp(PlacedAnchorMin(m), PlacedAnchorMax(m), PlacedPivot(m));
  if (const RectTransform* p = ParentRect(*this)) {
    Rect pr = p->rect();
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
  }
  // A root rectangle sits in screen space: its parent frame is the screen, origin bottom-left.
  return Mul(parentSize(), a);
}

void RectTransform::SyncLocalPosition() {
  Vector2 p = AnchorReference() + PlacedAnchoredPosition(mirrored());
  Vector3 lp = localPosition();
  if (lp.x == p.x && lp.y == p.y) return;
  writing_ = true;
  SetLocalPosition({p.x, p.y, lp.z});
  writing_ = false;
}

void RectTransform::OnTransformChanged() {
  if (writing_) return;
  // Someone moved the object directly: keep anchoredPosition in step with where it is.
  Vector3 lp = localPosition();
  Vector2 placed = Vector2{lp.x, lp.y} - AnchorReference();
  anchoredPosition_ = mirrored() ? Vector2{-placed.x, placed.y} : placed;
  SetDirty();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  Rect r = rect();
  Affine m = LocalToWorld();
  out[0] = m.Apply({r.x, r.y, 0});
  out[1] = m.Apply({r.x, r.yMax(), 0});
  out[2] = m.Apply({r.xMax(), r.yMax(), 0});
  out[3] = m.Apply({r.xMax(), r.y, 0});
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const {
  Affine m = LocalToWorld();
  float det = m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0];
  if (det == 0 || !std::isfinite(det)) return false;
  Vector3 p = m.Inverse().Apply({screen.x, screen.y, 0});
  local = {p.x, p.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 local;
  if (!ScreenPointToLocalPoint(screen, local)) return false;
  return rect().Contains(local);
}

bool RectTransform::CachedContains(Vector2 screen) const {
  if (!worldRect_.Contains(screen)) return false;
  if (worldRotation_ == 0) return true;
  Vector3 p = worldInverse_.Apply({screen.x, screen.y, 0});
  Rect r = rect();
  return r.Contains({p.x, p.y});
}

struct RectTransform::ChildGrid {
  Vector2 origin, cell, hi;
  int columns = 0, rows = 0;
  std::vector<std::vector<std::uint32_t>> cells;
  std::vector<const GameObject*> children;  // as indexed, to notice a list that changed anyway
  // Per child index, the cells its box covers as indexed (columns q0..q1, rows r0..r1); q0 < 0
  // when it is not in the grid (hidden, or not a rectangle).
  struct Span {
    int q0 = -1, q1 = -1, r0 = -1, r1 = -1;
    friend bool operator==(const Span&, const Span&) = default;
  };
  std::vector<Span> spans;

  Span SpanOf(const RectTransform* c) const {
    if (!c) return {};
    auto col = [&](float x) { return std::clamp(static_cast<int>(std::floor((x - origin.x) / cell.x)), 0, columns - 1); };
    auto row = [&](float y) { return std::clamp(static_cast<int>(std::floor((y - origin.y) / cell.y)), 0, rows - 1); };
    return {col(c->boundsMin_.x), col(c->boundsMax_.x), row(c->boundsMin_.y), row(c->boundsMax_.y)};
  }
  // Cells keep their child indices ascending (later siblings are on top).
  void Add(std::uint32_t i, const Span& s) {
    if (s.q0 < 0) return;
    for (int r = s.r0; r <= s.r1; ++r)
      for (int q = s.q0; q <= s.q1; ++q) {
        auto& c = cells[static_cast<std::size_t>(r) * columns + q];
        c.insert(std::lower_bound(c.begin(), c.end(), i), i);
      }
  }
  void Remove(std::uint32_t i, const Span& s) {
    if (s.q0 < 0) return;
    for (int r = s.r0; r <= s.r1; ++r)
      for (int q = s.q0; q <= s.q1; ++q) {
        auto& c = cells[static_cast<std::size_t>(r) * columns + q];
        if (auto at = std::lower_bound(c.begin(), c.end(), i); at != c.end() && *at == i) c.erase(at);
      }
  }
};

void RectTransform::MarkBoundsDirty() {
  boundsDirty_ = true;
  // Stops at the first ancestor already stale: the path above it is marked already.
  for (RectTransform* p = ParentRect(*this); p && !p->boundsDirty_; p = ParentRect(*p)) p->boundsDirty_ = true;
}

bool RectTransform::SubtreeMayContain(Vector2 screen) {
  if (boundsDirty_) RefreshBounds();
  return screen.x >= boundsMin_.x && screen.x <= boundsMax_.x && screen.y >= boundsMin_.y && screen.y <= boundsMax_.y;
}

void RectTransform::RefreshBounds() {
  boundsDirty_ = false;
  Vector2 lo{worldRect_.x, worldRect_.y}, hi{worldRect_.xMax(), worldRect_.yMax()};
  const auto& kids = gameObject().children();
  // Children hidden now are left out: showing one marks this box stale again.
  for (const auto& child : kids) {
    if (!child->activeInHierarchy()) continue;
    RectTransform* c = AsRect(*child);
    if (!c) continue;
    if (c->boundsDirty_) c->RefreshBounds();
    lo = {std::min(lo.x, c->boundsMin_.x), std::min(lo.y, c->boundsMin_.y)};
    hi = {std::max(hi.x, c->boundsMax_.x), std::max(hi.y, c->boundsMax_.y)};
  }
  boundsMin_ = lo, boundsMax_ = hi;

  constexpr std::size_t kIndexFrom = 32;  // fewer children are quicker to try one by one
  if (kids.size() < kIndexFrom) {
    childGrid_.reset();
    return;
  }
  auto shown = [](const GameObject& o) { return o.activeInHierarchy() ? AsRect(o) : nullptr; };
  // About two children per cell when they are spread evenly.
  const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(kids.size()) / 2.0)) + 1, 1, 64);
  if (childGrid_ && childGrid_->columns == side && childGrid_->origin == lo && childGrid_->hi == hi &&
      childGrid_->children.size() == kids.size()) {
    // Same frame over the same number of children (a drag moving a gap along a list, an entry
    // moving inside it): re-file only the children whose place in the list or whose box moved.
    ChildGrid& g = *childGrid_;
    for (std::size_t i = 0; i < kids.size(); ++i) {
      const ChildGrid::Span now = g.SpanOf(shown(*kids[i]));
      if (kids[i].get() == g.children[i] && now == g.spans[i]) continue;
      g.Remove(static_cast<std::uint32_t>(i), g.spans[i]);
      g.Add(static_cast<std::uint32_t>(i), now);
      g.children[i] = kids[i].get();
      g.spans[i] = now;
    }
    return;
  }
  if (!childGrid_) childGrid_ = std::make_shared<ChildGrid>();
  ChildGrid& g = *childGrid_;
  g.columns = g.rows = side;
  g.origin = lo;
  g.hi = hi;
  g.cell = {std::max(1e-3f, (hi.x - lo.x) / side), std::max(1e-3f, (hi.y - lo.y) / side)};
  // The cells keep their storage, so a rebuild allocates little once the grid has its shape.
  g.cells.resize(static_cast<std::size_t>(side) * side);
  for (auto& cell : g.cells) cell.clear();
  g.children.assign(kids.size(), nullptr);
  g.spans.assign(kids.size(), {});
  for (std::size_t i = 0; i < kids.size(); ++i) {
    g.children[i] = kids[i].get();
    g.spans[i] = g.SpanOf(shown(*kids[i]));
    const ChildGrid::Span& sp = g.spans[i];
    if (sp.q0 < 0) continue;
    for (int r = sp.r0; r <= sp.r1; ++r)
      for (int q = sp.q0; q <= sp.q1; ++q) g.cells[static_cast<std::size_t>(r) * side + q].push_back(static_cast<std::uint32_t>(i));
  }
}

const std::vector<std::uint32_t>* RectTransform::ChildrenNear(Vector2 screen) {
  if (boundsDirty_) RefreshBounds();
  if (!childGrid_) return nullptr;
  const ChildGrid& g = *childGrid_;
  const auto& kids = gameObject().children();
  if (g.children.size() != kids.size()) return nullptr;
  const int q = std::clamp(static_cast<int>(std::floor((screen.x - g.origin.x) / g.cell.x)), 0, g.columns - 1);
  const int r = std::clamp(static_cast<int>(std::floor((screen.y - g.origin.y) / g.cell.y)), 0, g.rows - 1);
  const auto& cell = g.cells[static_cast<std::size_t>(r) * g.columns + q];
  for (std::uint32_t i : cell)
    if (kids[i].get() != g.children[i]) return nullptr;  // changed without notice: try them all
  return &cell;
}

void RectTransform::RefreshWorldCache(const RectTransform* parent) {
  world_ = parent ? parent->world_ * LocalMatrix() : LocalToWorld();
  worldInverse_ = world_.Inverse();
  const auto& a = world_.m;
  invertible_ = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                    a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]) !=
                0;  // as Affine::Inverse decides
  worldRotation_ = (parent ? parent->worldRotation_ : 0) + localEulerAngles().z;
  Rect r = rect();
  Vector3 c[4] = {world_.ApplyVector({r.x, r.y, 0}), world_.ApplyVector({r.x, r.yMax(), 0}),
                  world_.ApplyVector({r.xMax(), r.yMax(), 0}), world_.ApplyVector({r.xMax(), r.y, 0})};
  turnedMin_ = turnedMax_ = {c[0].x, c[0].y};
  for (const auto& p : c) {
    turnedMin_ = {std::min(turnedMin_.x, p.x), std::min(turnedMin_.y, p.y)};
    turnedMax_ = {std::max(turnedMax_.x, p.x), std::max(turnedMax_.y, p.y)};
  }
  RefreshWorldBox();
  // Labels shape at this scale so that scaled canvases keep sharp text.
  float sx = std::hypot(world_.m[0][0], world_.m[1][0]), sy = std::hypot(world_.m[0][1], world_.m[1][1]);
  float k = std::max(sx, sy);
  worldScale_ = std::isfinite(k) && k > 0 ? k : 1;
}

void RectTransform::RefreshWorldPlace(const RectTransform& parent) {
  // What parent.world_ * LocalMatrix() gives when only the parent's translation changed.
  world_.t = parent.world_.Apply(localPosition());
  if (invertible_) {
    const Vector3 nt = worldInverse_.ApplyVector(world_.t);
    worldInverse_.t = {-nt.x, -nt.y, -nt.z};
  }
  RefreshWorldBox();
}

void RectTransform::RefreshWorldBox() {
  // A corner is turned + t, and adding t keeps the order, so the smallest corner is the
  // smallest turned corner + t: the same floats as transforming all four.
  const float x0 = turnedMin_.x + world_.t.x, x1 = turnedMax_.x + world_.t.x;
  const float y0 = turnedMin_.y + world_.t.y, y1 = turnedMax_.y + world_.t.y;
  const Rect before = worldRect_;
  worldRect_ = {x0, y0, x1 - x0, y1 - y0};
  if (!(before == worldRect_) || boundsDirty_) MarkBoundsDirty();
}

void RectTransform::SetLayoutValues(Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 sd) {
  anchorMin_ = aMin, anchorMax_ = aMax, anchoredPosition_ = pos, sizeDelta_ = sd;
}

void RectTransform::SetDirty() {
  selfDirty_ = true;
  moveOnly_ = false;
  MarkBoundsDirty();
  RectTransform* node = this;
  // A parent whose layout reads its children's sizes must run again too.
  for (RectTransform* p = ParentRect(*node); p && (p->layoutController_ || p->fitter_); p = ParentRect(*node)) {
    p->selfDirty_ = true;
    p->moveOnly_ = false;
    node = p;
  }
  for (RectTransform* p = ParentRect(*node); p; p = ParentRect(*node)) {
    if (p->childDirty_) return;  // the path above is marked already
    p->childDirty_ = true;
    node = p;
  }
  if (!node->inDirtyList_) {
    node->inDirtyList_ = true;
    UiSystem::AddDirtyRoot(node);
  }
}

void RectTransform::Awake() { SetDirty(); }
void RectTransform::OnEnable() {
  SyncLocalPosition();
  SetDirty();
}
void RectTransform::OnDisable() {
  // A layout group above must close the gap.
  if (RectTransform* p = ParentRect(*this)) p->SetDirty();
}
void RectTransform::OnTransformChildrenChanged() { SetDirty(); }

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin, true)
      .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax, true)
      .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot, true)
      .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta, true)
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition, true)
      .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
      .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax)
      .ReadOnly("rect", &RectTransform::rect)
      .ReadOnly("worldRect", &RectTransform::worldRect)
      .Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors);
}

}  // namespace engine
