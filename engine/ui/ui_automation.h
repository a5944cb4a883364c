// Scripted input for the headless runner and for tests.
//
// Click and Drag act at once, between frames: they bring the layout up to date, then feed
// real pointer events (press, moves, release) through the event system, so hit testing,
// canvas groups and handler order are exactly what a player gets. They return false, with a
// warning, when the pointer at the object's centre would land on something else (covered,
// hidden, or not a pointer target) — the events are still delivered to what is there.
// Type, Key and Touch queue device input for the next frame's input phase, as the window
// would; advance a frame to see their effect.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class UiAutomation {
 public:
  // Press and release at the centre of the object's rectangle (the mouse, left button).
  static bool Click(GameObject& target);
  // Press at `from`'s centre, move to `to`'s centre in `steps` moves, release there.
  static bool Drag(GameObject& from, GameObject& to, int steps = 5);
  // The same between screen points.
  static void DragPoints(Vector2 from, Vector2 to, int steps = 5);
  static void ClickPoint(Vector2 at);
  // Typed text for the focused input field, next frame.
  static void Type(const std::string& utf8);
  // A key press and release ("Return", "Backspace", "a", ...), next frame.
  static void Key(const std::string& name);
  // A finger event, next frame: phase 0 began, 1 moved, 2 ended. Two fingers make a pinch.
  static void Touch(int fingerId, int phase, Vector2 position);
  // The centre of an object's rectangle on screen (after a layout update).
  static Vector2 ScreenCenter(GameObject& target);
};

}  // namespace engine
