// EventSystem: one per scene. In FramePhase::Pointer it turns this frame's pointer events
// (Input::pointerEvents, in arrival order) into handler calls (event_handlers.h):
//   press    enter/exit as needed, select, pointer-down (bubbling; the click handler takes
//            the press if nobody handles down), potential-drag to the drag handler
//   move     enter/exit; beyond pixelDragThreshold from the press: begin-drag (the press is
//            released: pointer-up, no click), then drag on every move
//   release  pointer-up, click (same object, no drag), then drop to the object under the
//            pointer, then end-drag to the dragged object (even if the drop destroyed it:
//            destruction waits for the end of the frame)
// The mouse wheel goes to the scroll handler under the mouse. Objects under the pointer are
// found with UiSystem::Raycast. Handler exceptions are logged and the dispatch goes on.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/input.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class EventSystem : public Component {
  DRESSUP_COMPONENT(EventSystem, Component)

 public:
  int pixelDragThreshold = 10;

  // The enabled event system (the last one enabled), or nullptr.
  static EventSystem* current();

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);
  // True when the pointer (−1: the mouse) is over an object that catches the pointer.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  // What the Pointer hook runs.
  void Process();
  // One pointer event now (scripted input and tests use it between frames too).
  void ProcessPointer(const PointerSample& sample);
  void ProcessScroll(Vector2 position, Vector2 delta);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<EventSystem>& t);

 private:
  struct Pointer {
    int id = 0;
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    Vector2 position, pressPosition;
    Handle<GameObject> enter, press, rawPress, drag, pressHit;
    PointerEventData data;
  };
  Pointer& PointerFor(int id);
  void Fill(Pointer& p, Vector2 position);
  void Hover(Pointer& p, GameObject* hit);
  void Down(Pointer& p, Vector2 position, int button);
  void Move(Pointer& p, Vector2 position);
  void Up(Pointer& p, Vector2 position);

  std::vector<Pointer> pointers_;
  Handle<GameObject> selected_;
};

}  // namespace engine
