// Screen-layout rectangles. A RectTransform places its object inside the parent's rectangle:
// the anchors pick a sub-rectangle of the parent (0..1 on each axis), sizeDelta adds to its
// size, the pivot is the point that anchoredPosition moves relative to the anchors.
//
//   size      = parentSize × (anchorMax − anchorMin) + sizeDelta
//   offsetMin = anchoredPosition − sizeDelta × pivot
//   offsetMax = anchoredPosition + sizeDelta × (1 − pivot)
//
// The Transform's localPosition is derived (the pivot's place in the parent's pivot frame);
// setting it directly (dragging, re-parenting with keepWorldPosition) writes anchoredPosition
// back, so both views stay consistent.
//
// Right-to-left layout (UiSystem::SetLayoutDirection): a rectangle under a parent rectangle is
// placed as its mirror image across the parent's vertical centre line. The stored values stay
// as the designer wrote them (a "left" anchor means "start"); rect(), the local position and
// the world values are those of the mirrored placement: anchors x → 1 − x (min and max swap),
// pivot x → 1 − x, anchored x → −x. Layout groups write stored values, so they mirror too. rect() is computed from the parents on demand; the
// world-space values that drawing and hit testing use are cached and refreshed in the Layout
// phase, for dirty subtrees only (see ui_system.h). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class Graphic;
class LayoutElement;
class CanvasGroup;
class RectMask2D;
class Canvas;

class RectTransform : public Transform {
  DRESSUP_COMPONENT(RectTransform, Transform)

 public:
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 pivot() const { return pivot_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetPivot(Vector2 v);

  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // True while right-to-left layout mirrors this rectangle (it has a parent rectangle).
  bool mirrored() const;
  // The cached uniform scale to screen pixels (the canvas scaler's, times local scales).
  float worldScale() const { return worldScale_; }

  // Sets the size along one axis (0 x, 1 y), keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // In local space, relative to the pivot: x = −pivot.x × width.
  Rect rect() const;
  Vector2 size() const;
  // Size of the parent's rectangle (the screen for a root canvas).
  Vector2 parentSize() const;

  // Corners in world space (screen pixels for an overlay canvas): bottom-left, top-left,
  // top-right, bottom-right. Computed from the current values, not the cache.
  void GetWorldCorners(Vector3 out[4]) const;
  // Screen point → point in this rectangle's local space (relative to the pivot). False
  // when the rectangle is degenerate.
  bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screen) const;

  // The cached world values from the last layout pass.
  Rect worldRect() const { return worldRect_; }  // axis-aligned box in screen pixels
  float worldRotation() const { return worldRotation_; }
  bool CachedContains(Vector2 screen) const;
  // Whether `screen` may hit this rectangle or a shown descendant: inside the box around the
  // cached world rectangles of the subtree (kept up to date lazily; hit tests skip whole
  // subtrees that cannot be hit).
  bool SubtreeMayContain(Vector2 screen);
  // Shown children that may contain `screen`, as child indices in ascending sibling order,
  // when this rectangle has enough children to index them; nullptr: try every child.
  const std::vector<std::uint32_t>* ChildrenNear(Vector2 screen);

  // The graphic, canvas group and mask enabled on this object (nullptr when none).
  Graphic* graphic() const { return graphic_; }
  CanvasGroup* group() const { return group_; }
  RectMask2D* mask() const { return mask_; }
  Canvas* canvas() const { return canvas_; }
  // The first enabled LayoutElement on this object (nullptr when none). Layout asks this of
  // every child in every pass, so it is looked up once and remembered until a LayoutElement
  // here is enabled, disabled or destroyed.
  const LayoutElement* layoutElement() const;

  // Marks this rectangle (and what depends on it) for the next layout pass.
  void SetDirty();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformChildrenChanged() override;

  static void Reflect(TypeBuilder<RectTransform>& t);

 protected:
  void OnTransformChanged() override;

 private:
  friend class UiSystem;
  friend class UiLayoutPass;
  friend class Graphic;
  friend class CanvasGroup;
  friend class RectMask2D;
  friend class LayoutGroup;
  friend class ContentSizeFitter;
  friend class Canvas;
  friend class LayoutElement;

  // Layout-pass writes: change values without marking anything dirty.
  void SetLayoutValues(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta);
  void SetLayoutSizeDelta(Vector2 sizeDelta) { sizeDelta_ = sizeDelta; }
  void SyncLocalPosition();       // localPosition from the anchored values
  void RefreshWorldCache(const RectTransform* parent);
  // The parent only moved and nothing here changed: the same world values RefreshWorldCache
  // would give, from the translation alone (rotation, scale and size stay).
  void RefreshWorldPlace(const RectTransform& parent);
  void RefreshWorldBox();  // worldRect_ from world_, marking the bounds when it moved
  Vector2 AnchorReference() const;  // where the anchors put the pivot, in the parent's pivot frame
  void MarkBoundsDirty();           // this subtree's box (and so every ancestor's) is stale
  void RefreshBounds();
  // The values as placed: the stored ones, mirrored when mirrored().
  Vector2 PlacedAnchorMin(bool m) const { return m ? Vector2{1 - anchorMax_.x, anchorMin_.y} : anchorMin_; }
  Vector2 PlacedAnchorMax(bool m) const { return m ? Vector2{1 - anchorMin_.x, anchorMax_.y} : anchorMax_; }
  Vector2 PlacedPivot(bool m) const { return m ? Vector2{1 - pivot_.x, pivot_.y} : pivot_; }
  Vector2 PlacedAnchoredPosition(bool m) const {
    return m ? Vector2{-anchoredPosition_.x, anchoredPosition_.y} : anchoredPosition_;
  }

  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};

  // Cache for drawing and hit testing.
  Affine world_;
  Affine worldInverse_;
  Rect worldRect_;
  float worldRotation_ = 0;
  // The box around this subtree's shown world rectangles, as min/max corners, and a grid of
  // the children over it for rectangles with many children.
  struct ChildGrid;
  Vector2 boundsMin_, boundsMax_;
  bool boundsDirty_ = true;
  std::shared_ptr<ChildGrid> childGrid_;
  float worldScale_ = 1;
  // The rectangle's corners turned by world_ without its translation, as a box: a move that
  // changes only the translation gives the world box from two additions. invertible_: the
  // inverse's translation can be redone alone.
  Vector2 turnedMin_, turnedMax_;
  bool invertible_ = false;

  // Neighbours on the same object, registered by them while enabled.
  Graphic* graphic_ = nullptr;
  CanvasGroup* group_ = nullptr;
  RectMask2D* mask_ = nullptr;
  Canvas* canvas_ = nullptr;
  Component* layoutController_ = nullptr;  // a layout group or fitter: depends on children
  Component* fitter_ = nullptr;
  mutable Handle<LayoutElement> element_;  // a handle: an element may go without notice
  mutable bool elementKnown_ = false;

  bool selfDirty_ = true;
  // Dirty only because anchoredPosition moved (a scroll moving its content): the size and the
  // children's places relative to this rectangle stayed, so the layout pass refreshes the
  // world values below instead of laying the children out again.
  bool moveOnly_ = false;
  bool childDirty_ = false;
  bool inDirtyList_ = false;
  bool writing_ = false;  // inside our own localPosition write
};

// The RectTransform of an object, or nullptr when its transform is a plain one.
RectTransform* AsRect(Transform& t);
RectTransform* AsRect(const GameObject& o);

}  // namespace engine
