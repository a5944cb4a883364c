// LayoutElement: overrides the sizes a layout group reads from a child. A value below zero
// leaves that size to the content (a label's text, an image's sprite, a nested group);
// `ignoreLayout` takes the child out of its parent's layout altogether.
#pragma once

#include "engine/core/component.h"

namespace engine {

class LayoutElement : public Component {
  DRESSUP_COMPONENT(LayoutElement, Component)

 public:
  bool ignoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool on) { ignoreLayout_ = on; Changed(); }
  float minWidth() const { return minWidth_; }
  float minHeight() const { return minHeight_; }
  float preferredWidth() const { return preferredWidth_; }
  float preferredHeight() const { return preferredHeight_; }
  float flexibleWidth() const { return flexibleWidth_; }
  float flexibleHeight() const { return flexibleHeight_; }
  void SetMinWidth(float v) { minWidth_ = v; Changed(); }
  void SetMinHeight(float v) { minHeight_ = v; Changed(); }
  void SetPreferredWidth(float v) { preferredWidth_ = v; Changed(); }
  void SetPreferredHeight(float v) { preferredHeight_ = v; Changed(); }
  void SetFlexibleWidth(float v) { flexibleWidth_ = v; Changed(); }
  void SetFlexibleHeight(float v) { flexibleHeight_ = v; Changed(); }

  void OnEnable() override { Changed(); }
  void OnDisable() override { Changed(); }
  void OnDestroy() override;

  static void Reflect(TypeBuilder<LayoutElement>& t);

 private:
  void Changed();
  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
};

}  // namespace engine
