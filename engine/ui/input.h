// Device input as this frame sees it: keys, typed text, the mouse, touches.
//
// The window layer (and tests, and scripts) push device events into Input::Sink() at any
// time on the main thread; FramePhase::Input turns the events queued since the last frame
// into this frame's state, so every reader in a frame sees the same picture. The mouse also
// appears as one touch (finger 0) while no real finger is down, so touch code works on a
// desktop; tests and scripts inject real touches for two-finger gestures.
// Pointer events (presses, moves, releases) are also kept in arrival order for the event
// system, so a press and a release in the same frame still make a click.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/input_sink.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // movement this frame
  TouchPhase phase = TouchPhase::Began;
};

// One pointer event of this frame. Mouse buttons are pointers −1 (left), −2 (right),
// −3 (middle); fingers are their finger id.
struct PointerSample {
  enum Kind { Down, Move, Up };
  Kind kind = Move;
  int pointerId = -1;
  int button = 0;
  Vector2 position;
};

// A key press (repeats included) or typed text, in arrival order, for text editing.
struct KeyStroke {
  bool isText = false;
  std::string value;  // key name or UTF-8 text
};

class Input {
 public:
  // Where device events go. Main thread.
  static IInputSink& Sink();

  // FramePhase::Input: the queued events become this frame's state.
  static void BeginFrame();

  static bool GetKeyDown(std::string_view name);  // went down this frame
  static bool GetKey(std::string_view name);      // held
  static bool GetKeyUp(std::string_view name);    // went up this frame
  static const std::string& inputString();        // text typed this frame

  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mouseScrollDelta();

  static int touchCount();
  static Touch GetTouch(int index);  // index out of range: a default touch
  static const std::vector<Touch>& touches();

  static const std::vector<PointerSample>& pointerEvents();
  static const std::vector<KeyStroke>& keyStrokes();
  static bool quitRequested();

  // Back to no keys, no buttons, no touches (tests).
  static void Reset();
};

}  // namespace engine
