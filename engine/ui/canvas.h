// Canvas: the root of a screen-overlay UI. Its units are screen pixels with the origin at
// the bottom-left; a root canvas's rectangle follows the screen size. Root canvases are draw
// sources of the render system: they draw after the world (order 100 + sortOrder), higher
// sort orders on top; inside a canvas, hierarchy order (later siblings on top).
// A canvas below another canvas is drawn as part of it (its sort order is not used).
#pragma once

#include "engine/core/component.h"
#include "engine/render/renderer.h"

namespace engine {

class RectTransform;

class Canvas : public Component, public IDrawSource {
  DRESSUP_COMPONENT(Canvas, Component)

 public:
  int sortOrder() const { return sortOrder_; }
  void SetSortOrder(int order);
  bool isRootCanvas() const;
  RectTransform* rectTransform() const { return rect_; }

  void CollectDraws(DrawList& out) override;
  int order() const override { return 100 + sortOrder_; }

  // Fits a root canvas's rectangle to the screen; true when it changed.
  bool FitScreen();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Canvas>& t);

 private:
  int sortOrder_ = 0;
  bool registered_ = false;
  RectTransform* rect_ = nullptr;
};

}  // namespace engine
