// Graphic: the base of everything a canvas draws (images, raw images, labels). A graphic
// draws into its object's rectangle, tinted by `color` and by the tint a control gives it
// (Selectable's normal / pressed / disabled colours, kept apart from the designer's colour),
// faded by the canvas groups above it. `raycastTarget` makes it catch the pointer.
// One graphic per object; it draws only while enabled on an object shown in hierarchy.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class DrawList;
class RectTransform;

struct UiDrawContext {
  float alpha = 1;  // product of the canvas groups' alphas above
  Rect clip;        // screen pixels; empty: no clipping
  bool clipped = false;
};

class Graphic : public Component {
  DRESSUP_COMPONENT(Graphic, Component)

 public:
  bool raycastTarget = true;

  Color color() const { return color_; }
  void SetColor(Color c);
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }

  RectTransform* rectTransform() const { return rect_; }

  // Adds this graphic's quads for the current frame.
  virtual void AddQuads(DrawList& out, const UiDrawContext& ctx) {}
  // Size the content wants (layout groups and fitters read it); 0 when it has no opinion.
  virtual Vector2 GetPreferredSize() { return {0, 0}; }
  // The layout pass moved or resized the rectangle.
  virtual void OnRectChanged() {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Graphic>& t);

 protected:
  virtual void OnColorChanged() {}
  // The preferred size changed: re-run the layout that reads it.
  void SetLayoutDirty();
  // A quad over the cached rectangle of this graphic (rotation included); false when it is
  // clipped away entirely.
  bool RectQuad(const UiDrawContext& ctx, struct DrawQuad& q) const;
  Color DrawColor(const UiDrawContext& ctx) const;

  Color color_{1, 1, 1, 1};
  Color tint_{1, 1, 1, 1};
  RectTransform* rect_ = nullptr;
};

}  // namespace engine
