// Shared set-up for the screen-layout tests: a scene with an 800x600 root canvas and an
// event system, and helpers that make rectangles with a few calls.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::testing {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(800, 600);
    Input::Reset();
    scene_ = std::make_unique<Scene>("ui");
    scoped_ = std::make_unique<ScopedScene>(*scene_);
    canvasObject = GameObject::Create("Canvas", nullptr, TypeInfoOf<RectTransform>());
    canvas = canvasObject->AddComponent<Canvas>();
    GameObject* es = GameObject::Create("EventSystem");
    events = es->AddComponent<EventSystem>();
  }
  void TearDown() override {
    scoped_.reset();
    scene_.reset();
  }

  Scene& scene() { return *scene_; }

  // A child rectangle placed by bottom-left corner and size, anchored bottom-left.
  GameObject* Box(const char* name, GameObject* parent, Rect r) {
    GameObject* o = GameObject::Create(name, parent ? parent : canvasObject, TypeInfoOf<RectTransform>());
    auto* rt = AsRect(*o);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({r.width, r.height});
    rt->SetAnchoredPosition({r.x, r.y});
    return o;
  }
  void Frame() { scene_->Tick(1.0 / 60); }

  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  EventSystem* events = nullptr;

 private:
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<ScopedScene> scoped_;
};

inline void ExpectRect(Rect got, Rect want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.width, want.width, 0.01f) << what;
  EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

}  // namespace engine::testing
