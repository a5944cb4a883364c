// The camera: which part of the world the sprites show, and the frame's clear colour.
// Orthographic: orthographicSize is half the view height in world units; the camera looks
// along its forward axis (+z), so z of a viewport or screen point is the distance in front
// of it. The main camera (Camera::main()) is the enabled camera tagged "MainCamera", else
// the first enabled one; world sprites draw through it in the draw phase. Perspective
// fields (fieldOfView) are kept for scenes but sprites always draw orthographically.
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera : public Component {
  DRESSUP_COMPONENT(Camera, Component)

 public:
  bool orthographic = true;
  float orthographicSize = 5;
  float fieldOfView = 60;  // degrees, vertical
  float depth = -1;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 0};

  // Width / height; the screen's unless set.
  float aspect() const;
  void SetAspect(float a) { aspect_ = a; }
  void ResetAspect() { aspect_ = 0; }

  int pixelWidth() const;
  int pixelHeight() const;

  // Viewport: (0,0) bottom-left .. (1,1) top-right. Screen: pixels, origin bottom-left.
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;

  static Camera* main();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Camera>& t);

 private:
  float aspect_ = 0;
};

}  // namespace engine
