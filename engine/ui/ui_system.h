// The screen-layout layer's frame work, in one place:
//   FramePhase::Input    Input::BeginFrame (the queued device events become this frame's state)
//   FramePhase::Pointer  the scene's EventSystem dispatches pointer events
//   FramePhase::Layout   layout of dirty subtrees (sizes, layout groups, world caches)
// Canvases draw in the render system's Draw phase as draw sources of their own.
//
// Dirty tracking: a change to a rectangle marks it; the mark climbs to the nearest ancestor
// whose layout does not depend on its children, leaving "a descendant is dirty" marks on
// the way, so the pass visits only the dirty paths. A frame in which nothing changed does a
// handful of flag tests and allocates nothing. Main thread only.
//
// Layout direction: right-to-left mirrors every canvas's layout (rect_transform.h says how)
// and swaps the left and right alignments of labels, as a phone does for Arabic; one scene
// serves both directions.
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Scene;
class Canvas;
class GameObject;
class LayoutGroup;
class RectTransform;

enum class LayoutDirection { LeftToRight, RightToLeft };

class UiSystem {
 public:
  // Adds the input, pointer and layout hooks to `scene`, once per scene (canvases and the
  // event system call it when they are enabled).
  static void Install(Scene& scene);

  // The layout pass (what the Layout hook runs). Scripts and tests call it to see the
  // layout of changes made since the last frame.
  static void UpdateLayout();

  // The direction every canvas is laid out in; a change lays out all canvases again in the
  // next layout pass.
  static void SetLayoutDirection(LayoutDirection d);
  static LayoutDirection layoutDirection();

  // Root canvases shown, in draw order (ascending sort order, ties by enabling order).
  static const std::vector<Canvas*>& canvases();

  // The topmost object with a raycast-target graphic under `screen`, honouring canvas
  // groups and masks; nullptr when none.
  static GameObject* Raycast(Vector2 screen);

  // Layout passes that did any work, for tests and benchmarks.
  static std::uint64_t layoutRuns();

  // Internal to the layer.
  static void AddCanvas(Canvas* c);
  static void RemoveCanvas(Canvas* c);
  static void SortCanvases();
  static void AddLayoutGroup(LayoutGroup* g);
  static void RemoveLayoutGroup(LayoutGroup* g);
  static void AddDirtyRoot(RectTransform* rt);
};

}  // namespace engine
