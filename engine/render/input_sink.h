// Device input as the window layer delivers it. The screen-layout layer implements this and
// keeps the per-frame input state; the window layer only translates its events.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {

class IInputSink {
 public:
  virtual ~IInputSink() = default;
  // Key names as the game uses them: "a".."z", "0".."9", "Return", "Escape", "BackQuote",
  // "Backspace", "Delete", "Left", "Right", "Up", "Down", "Home", "End", "Tab", "Space".
  virtual void OnKey(const std::string& name, bool down) = 0;
  virtual void OnText(const std::string& utf8) = 0;
  // Screen pixels, origin bottom-left. button 0 is the primary button.
  virtual void OnMouseMove(Vector2 position) = 0;
  virtual void OnMouseButton(int button, bool down, Vector2 position) = 0;
  virtual void OnWheel(Vector2 delta) = 0;
  virtual void OnTouch(int fingerId, int phase /*0 began, 1 moved, 2 ended*/, Vector2 position) = 0;
  virtual void OnQuit() = 0;
};

}  // namespace engine
