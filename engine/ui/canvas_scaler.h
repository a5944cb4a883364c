// CanvasScaler: lets one layout, designed at a reference resolution, serve every screen. On a
// root canvas it scales the canvas's units to the screen: the canvas keeps covering the whole
// screen, but its rectangle measures screen / scale units, so the layout works in units of the
// reference size and gets the extra room of a wider or taller screen.
//
//   MatchWidthOrHeight  scale = 2 ^ lerp(log2(w / refW), log2(h / refH), match)
//                       (match 0 follows the width, 1 the height, between mixes them)
//   Expand              scale = min(w / refW, h / refH): the canvas is at least the
//                       reference size on both axes, so nothing designed for it is cut off
//   Shrink              scale = max(w / refW, h / refH)
//
// With `rotateReferenceForPortrait` the reference is read as (refH, refW) on a screen taller
// than wide, so a landscape reference serves a portrait phone the same way. The scale is kept
// within [minScale, maxScale]; a degenerate screen (zero or not finite) gives scale 1.
// Main thread only; the canvas asks for the scale in the layout pass.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
  DRESSUP_COMPONENT(CanvasScaler, Component)

 public:
  Vector2 referenceResolution{1280, 720};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0..1, MatchWidthOrHeight only
  bool rotateReferenceForPortrait = false;
  float minScale = 1e-4f;
  float maxScale = 4;

  // The scale for a screen of `screen` pixels with this scaler's settings.
  float ScaleFor(Vector2 screen) const;
  // The arithmetic alone, for any settings.
  static float ComputeScale(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match);

  // The scale last applied to the canvas (1 before the first layout).
  float scaleFactor() const { return applied_; }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<CanvasScaler>& t);

 private:
  friend class Canvas;
  float applied_ = 1;
};

}  // namespace engine
