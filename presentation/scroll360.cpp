/*
 * Moves two copies of a picture as one strip and swaps their order so the strip does not run out.
 * Start makes the copy and lines up the pair; OnDrag shifts both and leaves its sideways step in
 * `vdelta_`, from which Update glides on. Update also applies zoom and compass turns. Both paths
 * finish in EdgeTest, which calls Reverse when a copy must change sides, and `reversed_` records
 * which order the pair is in.
 */
#include "presentation/scroll360.h"

#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/platform/compass.h"
#include "engine/ui/input.h"

namespace Loom::Presentation {

namespace {
constexpr float kPi = 3.14159265358979f;
const char* Bool(bool b) { return b ? "True" : "False"; }
// The shortest signed turn from `from` to `to`, in -180..180 degrees.
float DeltaAngle(float from, float to) {
  // fmod keeps the sign of its first argument and stays within one turn, so a single correction is
  // enough. From 350 to 10 gives -340, then 20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}
}  // namespace

// The switch belongs to the engine's compass, not to this object, so changing it affects every
// scroll360.
bool scroll360::CompassEnabled() const { return engine::Compass::enabled(); }
void scroll360::SetCompassEnabled(bool on) { engine::Compass::SetEnabled(on); }

void scroll360::Start() {
  engine::RectTransform* l = left.get();
  if (!l) {
    engine::Log::Warning("scroll360 on " + gameObject().name() + " has no picture ('left'); it does nothing");
    return;
  }
  engine::GameObject* copy = scene().Instantiate(l->gameObject(), l->gameObject().parent());
  engine::RectTransform* r = engine::AsRect(*copy);
  right = engine::Handle<engine::RectTransform>(r);
  r->SetAnchorMin(l->anchorMin());
  r->SetAnchorMax(l->anchorMax());
  r->SetLocalScale({1, 1, 1});
  // Side by side: the first copy's right edge on the second's left edge, both at the anchor.
  l->SetPivot({1, 1});
  // With pivots on the touching edges, both copies can sit at x = 0: at width 800 the picture
  // spans -800..0 and the copy 0..800.
  r->SetPivot({0, 1});
  const float y = l->anchoredPosition().y;
  l->SetAnchoredPosition({0, y});
  r->SetAnchoredPosition({0, y});
  width_ = l->rect().width;
  if (r->rect().width != width_) engine::Log::Warning("Left and right width not equal");
  totalWidth_ = width_ + r->rect().width;
}

void scroll360::MoveX(float dx) {
  for (auto* t : {left.get(), right.get()})
    if (t) t->SetAnchoredPosition(t->anchoredPosition() + engine::Vector2{dx, 0});
}

void scroll360::OnDrag(engine::PointerEventData& e) {
  engine::RectTransform* l = left.get();
  engine::RectTransform* r = right.get();
  if (!l || !r) return;
  dragging_ = true;
  const float d = e.delta.y;
  // The left copy's height decides for both, and both take the same step, so the pair stays level.
  // The limits themselves are excluded.
  const float y = l->anchoredPosition().y + d;
  if (minY < y && y < maxY)
    for (auto* t : {l, r}) t->SetAnchoredPosition(t->anchoredPosition() + engine::Vector2{0, d});
  vdelta_ = {e.delta.x, 0};
  MoveX(e.delta.x);
  EdgeTest();
}

void scroll360::ZoomBy(float amount) {
  engine::GameObject* parent = left ? left->gameObject().parent() : nullptr;
  if (!parent || amount == 0) return;
  // Scales the parent, so both copies grow together and stay joined. The x scale is read and then
  // written to all three axes.
  const float s = parent->transform().localScale().x + amount;
  if (zoomMin < s && s < zoomMax) parent->transform().SetLocalScale({s, s, s});
}

void scroll360::CompassStep() {
  // Averages the last 30 headings as unit vectors, because plain numbers fail at north: 350 and 10
  // would give 180, while the vectors give 0.
  compassData_.push_back(engine::Compass::magneticHeading());
  while (compassData_.size() > 30) compassData_.pop_front();
  float sx = 0, sy = 0;
  for (float h : compassData_) {
    sx += std::cos(h * kPi / 180);
    sy += std::sin(h * kPi / 180);
  }
  const float mean = std::atan2(sy, sx) * 180 / kPi;
  lastAvg_ = (lastAvg_ + mean) / 2;
  // The difference runs from new to old, so a growing heading moves the pair left. A full turn
  // equals the pair's width: at 1600, a heading up by 4.5 degrees moves it by -20.
  const float delta = DeltaAngle(lastAvg_, last_);
  d_angle_ = delta;
  // Only turns below 10 degrees a frame move the picture (a large jump is a reading glitch).
  if (delta < 10) MoveX(totalWidth_ * delta / 360);
  last_ = lastAvg_;
}

void scroll360::Update() {
  if (!left || !right) return;
  if (engine::Input::touchCount() == 2) {
    const engine::Touch a = engine::Input::GetTouch(0), b = engine::Input::GetTouch(1);
    const engine::Vector2 pa = a.position - a.deltaPosition, pb = b.position - b.deltaPosition;
    ZoomBy((std::hypot(pa.x - pb.x, pa.y - pb.y) - std::hypot(a.position.x - b.position.x, a.position.y - b.position.y)) *
           orthoZoomTouchSpeed);
  } else if (engine::Input::mouseScrollDelta().y != 0) {
    ZoomBy(engine::Input::mouseScrollDelta().y * orthoZoomScrollSpeed);
  }
  // In a frame with a drag, OnDrag has already moved the pair, so gliding too would count the
  // motion twice. The flag is cleared at the end of Update, ready for the next frame's events.
  if (!dragging_) {
    vdelta_ = vdelta_ * (1 - friction);
    MoveX(vdelta_.x);
  }
  if (CompassEnabled()) CompassStep();
  EdgeTest();
  dragging_ = false;
}

// Measures each copy's centre against a quarter width either side of the parent's origin and takes
// the nearest; ties go to the lower case. At width 800, centres -810 and -10 give distances 1010,
// 610, 210 and 190, so case 3 sends the left copy round. The `reversed_` tests stop the same swap
// from repeating on later calls.
void scroll360::EdgeTest() {
  engine::RectTransform* l = left.get();
  engine::RectTransform* r = right.get();
  if (!l || !r) return;
  auto centre = [](engine::RectTransform* t) {
    const engine::Rect rc = t->rect();
    return rc.x + rc.width / 2 + t->localPosition().x;
  };
  const float cl = centre(l), cr = centre(r);
  const float wl = l->rect().width / 4, wr = r->rect().width / 4;
  const std::array<float, 4> d{std::fabs(cl - wl), std::fabs(cl + wl), std::fabs(cr - wr), std::fabs(cr + wr)};
  int smallest = 0;
  for (int i = 1; i < 4; ++i)
    if (d[i] < d[smallest]) smallest = i;
  switch (smallest) {
    case 0: if (!reversed_) Reverse(true); break;
    case 1: if (reversed_) Reverse(true); break;
    case 2: if (reversed_) Reverse(false); break;
    case 3: if (!reversed_) Reverse(false); break;
  }
}

// `toLeft` picks the copy, true for the right one and false for the left; `reversed_` picks the
// direction, so either choice flips the order. A jump of both widths lands flush: the left copy at
// -1210..-410 goes to 390..1190, beside the other at -410..390.
void scroll360::Reverse(bool toLeft) {
  engine::RectTransform* l = left.get();
  engine::RectTransform* r = right.get();
  if (!l || !r) return;
  engine::Log::Info(std::string("Reverse C:") + Bool(reversed_) + " TO:" + Bool(toLeft));
  auto move = [](engine::RectTransform* t, float dx) { t->SetAnchoredPosition(t->anchoredPosition() + engine::Vector2{dx, 0}); };
  if (!reversed_) {
    if (toLeft) move(r, -totalWidth_);
    else move(l, totalWidth_);
  } else {
    if (toLeft) move(r, totalWidth_);
    else move(l, -totalWidth_);
  }
  const engine::Vector3 p = l->localPosition();
  engine::Log::Info("scroll360 left (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") totalWidth " +
                    std::to_string(totalWidth_));
  reversed_ = !reversed_;
}

void scroll360::Reflect(engine::TypeBuilder<scroll360>& t) {
  using S = scroll360;
  t.Field("left", &S::left)
      .Field("right", &S::right)
      .Field("friction", &S::friction)
      .Field("orthoZoomTouchSpeed", &S::orthoZoomTouchSpeed)
      .Field("orthoZoomScrollSpeed", &S::orthoZoomScrollSpeed)
      .Field("minY", &S::minY)
      .Field("maxY", &S::maxY)
      .Field("zoomMin", &S::zoomMin)
      .Field("zoomMax", &S::zoomMax)
      .Property("CompassEnabled", &S::CompassEnabled, &S::SetCompassEnabled)
      .Method("Reverse", &S::Reverse);
}

}  // namespace Loom::Presentation
