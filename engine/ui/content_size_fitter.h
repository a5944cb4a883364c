// ContentSizeFitter: sizes its own rectangle to what its content wants (a layout group's
// children, a label's text) on the chosen axes, so a scroll view's content grows with its
// rows. Runs in the layout pass before the object's own group.
#pragma once

#include "engine/core/component.h"

namespace engine {

class RectTransform;

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component {
  DRESSUP_COMPONENT(ContentSizeFitter, Component)

 public:
  FitMode horizontalFit() const { return fit_[0]; }
  FitMode verticalFit() const { return fit_[1]; }
  void SetHorizontalFit(FitMode m) { fit_[0] = m; SetDirty(); }
  void SetVerticalFit(FitMode m) { fit_[1] = m; SetDirty(); }

  // Layout pass only.
  void Apply();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<ContentSizeFitter>& t);

 private:
  void SetDirty();
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
  RectTransform* rect_ = nullptr;
};

}  // namespace engine
