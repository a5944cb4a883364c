// Camera framing for screens that show a large flat picture (a room, a map) through an
// orthographic camera:
//   CameraRectHolder  on the camera: pinch and wheel zoom, eased moves and zooms, and the rule
//                     that the view never shows anything outside the bounding picture (a pan
//                     or zoom that would is undone in the same frame).
//   Camera2DMove      on a drag surface: drags starting on an object with `hitTag` pan the
//                     camera (with the negative default speed the picture follows the finger).
//   CameraOrtZoom     holds its camera; nothing else.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class GameObject;
}

namespace Loom::Presentation {

class CameraRectHolder : public engine::Component {
  DRESSUP_COMPONENT(CameraRectHolder, engine::Component)

 public:
  float orthoZoomTouchSpeed = 0.5f;
  float orthoZoomScrollSpeed = 5;
  float max = 5000;
  float min = 0.1f;
  engine::Handle<engine::SpriteRenderer> bound;
  float smoothingTime = 2;

  // Moves by `v` times the current size (panning speed follows the zoom).
  void Translate(engine::Vector3 v);
  // Size + amount within [min, max]; zooming out also drifts towards the picture's centre.
  void Zoom(float amount, engine::Vector3 position = {});
  void SetZoom(float zoom);
  void SetPosition(engine::GameObject* t);

  // The easing factor: 1 at the start of an eased move, 0 at its end (r = time left / duration).
  static float Ease(float r);

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

  static void Reflect(engine::TypeBuilder<CameraRectHolder>& t);

 private:
  engine::Camera* Cam() const;
  engine::Vector3 LowerLeft() const;
  bool ViewInsideBound() const;

  float size_ = 0;
  engine::Vector3 position_;
  float targetZoom_ = 0, sZoom_ = 0, targetTimeZoom_ = 0;
  engine::Handle<engine::GameObject> targetPos_;
  engine::Vector3 sPos_;
  float targetTimePosition_ = 0;
};

class Camera2DMove : public engine::Component, public engine::IDragHandler {
  DRESSUP_COMPONENT(Camera2DMove, engine::Component)

 public:
  engine::Handle<CameraRectHolder> cam;
  float speed = -0.03f;
  std::string hitTag;

  void OnDrag(engine::PointerEventData& e) override;

  static void Reflect(engine::TypeBuilder<Camera2DMove>& t);
};

class CameraOrtZoom : public engine::Component {
  DRESSUP_COMPONENT(CameraOrtZoom, engine::Component)

 public:
  engine::Handle<engine::Camera> cam;

  void Awake() override;

  static void Reflect(engine::TypeBuilder<CameraOrtZoom>& t);
};

}  // namespace Loom::Presentation
