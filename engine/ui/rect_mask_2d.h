// RectMask2D: clips the drawing and the pointer hits of its descendants to its rectangle
// (scroll view viewports). Children entirely outside are not drawn at all, so a long list
// costs only what shows.
#pragma once

#include "engine/core/component.h"

namespace engine {

class RectTransform;

class RectMask2D : public Component {
  DRESSUP_COMPONENT(RectMask2D, Component)

 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<RectMask2D>& t) {}

 private:
  RectTransform* rect_ = nullptr;
};

}  // namespace engine
