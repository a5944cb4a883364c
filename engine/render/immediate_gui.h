// ImmediateGui: on-screen labels asked for anew every frame (debug views), drawn over
// everything else. A component calls Label() during the frame's per-frame steps; the draw
// phase of that frame draws what was asked and forgets it, so a label shows only while it
// keeps being asked for.
//
// Rectangles are GUI pixels: origin at the screen's top-left corner, y down, as immediate-mode
// interfaces count. Text is white, 12 px, left-aligned, not wrapped, clipped to its rectangle.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct GuiLabel {
  Rect rect;  // x, y from the top-left corner; width, height
  std::string text;
  friend bool operator==(const GuiLabel&, const GuiLabel&) = default;
};

class ImmediateGui {
 public:
  static void Label(const Rect& rect, std::string text);
  // What this frame has asked for so far.
  static const std::vector<GuiLabel>& pending();
  // What the last draw phase drew.
  static const std::vector<GuiLabel>& lastDrawn();
  // Forgets what was asked for and what was drawn (tests).
  static void Clear();
};

}  // namespace engine
