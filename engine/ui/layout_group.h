// Layout groups place their shown children in sibling order inside their own rectangle,
// minus `padding`; `childAlignment` says where the children sit when they do not fill it.
// The group sets each child's anchors (top-left), position and, when it controls the size on
// that axis, size; children with LayoutElement.ignoreLayout are left alone.
//
// Groups run in the Layout phase, when their rectangle, a child's size wish or the set of
// shown children changes (sibling moves are noticed by comparing the child order each frame,
// which costs a pointer comparison per child and no allocation).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/render/text_layout.h"  // TextAnchor
#include "engine/ui/layout_utility.h"

namespace engine {

class RectTransform;
class GameObject;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

class LayoutGroup : public Component {
  DRESSUP_COMPONENT(LayoutGroup, Component)

 public:
  RectOffset padding() const { return padding_; }
  void SetPadding(RectOffset p) { padding_ = p; SetDirty(); }
  TextAnchor childAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor a) { childAlignment_ = a; SetDirty(); }

  // The group's own size wish along an axis, from its children.
  virtual LayoutSizes CalcSizes(int axis) { return {}; }
  // Places the children (layout pass only: writes without marking anything dirty).
  virtual void ApplyLayout() {}

  // Layout pass: notices children shown, hidden or reordered since the last look.
  void CheckChildren();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<LayoutGroup>& t);

 protected:
  void SetDirty();
  // Shown, participating children in sibling order (kept in a reused vector).
  const std::vector<RectTransform*>& Children();
  // Sets a child's place along one axis: `pos` from the left (x) or from the top (y).
  static void PlaceChild(RectTransform& child, int axis, float pos, float size);
  float AlignmentFraction(int axis) const;  // 0 left/top, 0.5 centre, 1 right/bottom

  RectTransform* rect_ = nullptr;
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;

 private:
  std::vector<RectTransform*> children_;
  std::vector<const GameObject*> seen_;
};

}  // namespace engine
