// The demo screen loads from its scene file alone and works through the pointer system.
#include "engine/assets/scene_loader.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/testing/ui_fixture.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_automation.h"

namespace engine::testing {
namespace {

TEST(UiDemoScene, BuildsFromDataAndReactsToTaps) {
  Screen::SetSize(800, 600);
  Input::Reset();
  Scene scene("ui_demo");
  ScopedScene scoped(scene);
  SceneLoader::Load(scene, "ui_demo");
  for (int i = 0; i < 3; ++i) scene.Tick(1.0 / 60);

  GameObject* content = scene.Find("UI/Scroll/Content");
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->childCount(), 201u);  // the hidden template and its 200 clones
  auto* last = content->child(200)->GetComponentInChildren<Text>();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->text(), "Row 199");
  EXPECT_GT(AsRect(*content)->size().y, 200 * 28.0f);

  auto* title = scene.Find("UI/Title")->GetComponent<Text>();
  EXPECT_TRUE(UiAutomation::Click(*scene.Find("UI/Button")));
  EXPECT_EQ(title->text(), "The button was pressed");

  auto* dropdown = scene.Find("UI/Dropdown")->GetComponent<Dropdown>();
  EXPECT_EQ(dropdown->captionTextValue(), "English");
  EXPECT_EQ(scene.Find("UI/Slider")->GetComponent<Slider>()->value(), 4);
  UiAutomation::Click(*scene.Find("UI/Toggle"));
  EXPECT_FALSE(scene.Find("UI/Toggle")->GetComponent<Toggle>()->isOn());

  // Typing a name and pressing Return puts it in the title (the end-edit list).
  UiAutomation::Click(*scene.Find("UI/InputField"));
  UiAutomation::Type("Lina");
  UiAutomation::Key("Return");
  scene.Tick(1.0 / 60);
  EXPECT_EQ(title->text(), "Lina");

  // The Arabic label shapes into presentation forms.
  auto shaped = scene.Find("UI/Arabic")->GetComponent<Text>()->Shaped();
  ASSERT_TRUE(shaped);
  bool presentation = false;
  for (char32_t c : shaped->visualOrder) presentation |= (c >= 0xFB50 && c <= 0xFEFF);
  EXPECT_TRUE(presentation);
}

}  // namespace
}  // namespace engine::testing
