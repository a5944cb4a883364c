#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
bool Usable(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y) && v.x > 0 && v.y > 0; }
}  // namespace

float CanvasScaler::ComputeScale(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match) {
  if (!Usable(screen) || !Usable(reference)) return 1;
  const float sx = screen.x / reference.x, sy = screen.y / reference.y;
  switch (mode) {
    case ScreenMatchMode::Expand:
      return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
      return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Averaging in log space keeps the mix symmetric: a screen twice as wide and half as high
  // as the reference gets scale 1 at match 0.5.
  const float t = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
  return std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
  Vector2 ref = referenceResolution;
  if (rotateReferenceForPortrait && screen.y > screen.x && ref.x > ref.y) std::swap(ref.x, ref.y);
  float s = ComputeScale(screen, ref, screenMatchMode, matchWidthOrHeight);
  float lo = std::isfinite(minScale) && minScale > 0 ? minScale : 1e-4f;
  float hi = std::isfinite(maxScale) && maxScale >= lo ? maxScale : std::max(lo, 4.0f);
  return std::clamp(s, lo, hi);
}

void CanvasScaler::OnEnable() {
  if (auto* rt = AsRect(gameObject())) rt->SetDirty();
}

void CanvasScaler::OnDisable() {
  // Back to one unit per pixel: the canvas fits the screen again in the next layout pass.
  applied_ = 1;
  if (auto* rt = AsRect(gameObject())) {
    rt->SetLocalScale({1, 1, 1});
    rt->SetDirty();
  }
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
  t.Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("rotateReferenceForPortrait", &CanvasScaler::rotateReferenceForPortrait)
      .Field("minScale", &CanvasScaler::minScale)
      .Field("maxScale", &CanvasScaler::maxScale)
      .ReadOnly("scaleFactor", &CanvasScaler::scaleFactor)
      .Method("ScaleFor", &CanvasScaler::ScaleFor);
}

}  // namespace engine
