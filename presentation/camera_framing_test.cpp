// Camera framing: eased zooms, the view kept inside the bounding picture, zoom limits and the
// drift towards the centre, and pans by drag only from tagged objects.
#include "presentation/camera_framing.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "engine/time/time.h"
#include "engine/ui/input.h"
#include "presentation/register_types.h"

namespace Loom::Presentation {
namespace {

using engine::GameObject;

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPresentationTypes();
    engine::Time::Reset();
    engine::Input::Reset();
    // A 10 × 10 picture (1000 px at 100 px a unit) centred on the origin.
    texture_ = std::make_unique<engine::Texture>(1000, 1000);
    GameObject* room = GameObject::Create("Room");
    picture_ = room->AddComponent<engine::SpriteRenderer>();
    picture_->SetSprite(engine::Sprite::Create(texture_.get(), "room"));
    GameObject* camObj = GameObject::Create("Camera");
    camObj->SetActive(false);
    camObj->transform().SetPosition({0, 0, -10});
    camera_ = camObj->AddComponent<engine::Camera>();
    camera_->orthographicSize = 2;
    camera_->SetAspect(1);
    holder_ = camObj->AddComponent<CameraRectHolder>();
    holder_->bound = engine::Handle<engine::SpriteRenderer>(picture_);
    camObj->SetActive(true);
    Frames(1);
  }
  void TearDown() override {
    engine::Time::Reset();
    engine::Input::Reset();
  }
  void Frames(int n, double dt = 0.25) {
    for (int i = 0; i < n; ++i) scene_.Tick(dt);
  }
  engine::Vector3 CamPos() const { return camera_->transform().position(); }

  engine::Scene scene_{"camera-test"};
  engine::ScopedScene use_{scene_};
  std::unique_ptr<engine::Texture> texture_;
  engine::SpriteRenderer* picture_ = nullptr;
  engine::Camera* camera_ = nullptr;
  CameraRectHolder* holder_ = nullptr;
};

TEST_F(CameraTest, EasedZoomIsAtThreeEighthsHalfwayAndExactAtTheEnd) {
  EXPECT_FLOAT_EQ(CameraRectHolder::Ease(1), 1);
  EXPECT_FLOAT_EQ(CameraRectHolder::Ease(0.5f), 0.375f);
  EXPECT_FLOAT_EQ(CameraRectHolder::Ease(0), 0);
  holder_->smoothingTime = 2;
  holder_->SetZoom(4);
  Frames(4);  // one second of two: r = 0.5
  EXPECT_NEAR(camera_->orthographicSize, 4 + (2 - 4) * 0.375f, 1e-4);
  Frames(4);
  EXPECT_FLOAT_EQ(camera_->orthographicSize, 4);
}

TEST_F(CameraTest, PansAndZoomsThatWouldShowBeyondThePictureAreUndoneInTheSameFrame) {
  holder_->Translate({1, 0, 0});  // 2 units right: the view spans 0..4, inside
  Frames(1);
  EXPECT_NEAR(CamPos().x, 2, 1e-4);
  holder_->Translate({1, 0, 0});  // 4 right: the view would reach 6, past the edge at 5
  Frames(1);
  EXPECT_NEAR(CamPos().x, 2, 1e-4);
  holder_->Zoom(10);  // far beyond the picture
  Frames(1);
  EXPECT_FLOAT_EQ(camera_->orthographicSize, 2);
}

TEST_F(CameraTest, ZoomStopsAtItsLimitsAndDriftsToTheCentreOnlyWhenZoomingOut) {
  holder_->Zoom(-10);  // a pinch far past min
  EXPECT_FLOAT_EQ(camera_->orthographicSize, holder_->min);
  Frames(1);
  // At the centre a zoom out does not move the camera.
  holder_->Zoom(1);
  EXPECT_FLOAT_EQ(CamPos().x, 0);
  EXPECT_FLOAT_EQ(CamPos().y, 0);
  Frames(1);
  // Off centre it moves towards the centre by as much as the corner moved.
  camera_->orthographicSize = 1;
  camera_->transform().SetPosition({3, 0, -10});
  Frames(1);
  holder_->Zoom(0.5f);  // the lower-left corner moves 0.5·√2 ≈ 0.707 of the 3 units to the centre
  EXPECT_NEAR(CamPos().x, 3 - 3 * (0.70710678f / 3), 1e-3);
  holder_->Zoom(-0.2f);  // zooming in never moves it
  EXPECT_NEAR(CamPos().x, 3 - 0.70710678f, 1e-3);
}

TEST_F(CameraTest, DragsPanOnlyFromObjectsWithTheTag) {
  GameObject* surface = GameObject::Create("Surface");
  auto* mover = surface->AddComponent<Camera2DMove>();
  mover->cam = engine::Handle<CameraRectHolder>(holder_);
  mover->hitTag = "Room";
  GameObject* floor = GameObject::Create("Floor");
  floor->tag = "Room";
  GameObject* button = GameObject::Create("Button");
  engine::PointerEventData e;
  e.delta = {-10, 0};
  e.pointerPressRaycast.gameObject = button;
  mover->OnDrag(e);
  EXPECT_FLOAT_EQ(CamPos().x, 0);
  e.pointerPressRaycast.gameObject = floor;
  mover->OnDrag(e);  // -10 px × -0.03 × size 2: 0.6 to the right; the picture follows the finger
  EXPECT_NEAR(CamPos().x, 0.6f, 1e-4);
}

}  // namespace
}  // namespace Loom::Presentation
