// What a pointer handler is told: where the pointer is, how it moved, and which objects the
// press, the drag and the hover are on. Object pointers are valid for the call (objects are
// destroyed at the end of the frame, after every pointer event of it).
#pragma once

#include "engine/core/math.h"

namespace engine {

class GameObject;

enum class InputButton { Left, Right, Middle };

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Vector2 screenPosition;
  bool isValid() const { return gameObject != nullptr; }
};

class PointerEventData {
 public:
  int pointerId = -1;
  InputButton button = InputButton::Left;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 delta;          // since the previous event of this pointer
  Vector2 pressPosition;  // where the press began
  Vector2 scrollDelta;

  GameObject* pointerEnter = nullptr;     // the object the pointer is over
  GameObject* pointerPress = nullptr;     // the object that took the press (down or click handler)
  GameObject* rawPointerPress = nullptr;  // the object hit when the press began
  GameObject* pointerDrag = nullptr;      // the object being dragged
  RaycastResult pointerCurrentRaycast;    // what is under the pointer now
  RaycastResult pointerPressRaycast;      // what was under it when the press began

  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
  double clickTime = 0;

  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }

 private:
  bool used_ = false;
};

}  // namespace engine
