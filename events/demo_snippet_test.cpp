// The demo scene snippet loads through the scene loader with every type, field and wired
// operation resolved, and its event objects react.
#include <gtest/gtest.h>

#include "engine/assets/scene_loader.h"
#include "engine/platform/developer_tools.h"
#include "events/testing/hub_fixture.h"

namespace Loom::GMES {
namespace {

// The demo is a developer's scene: it runs with developer tools on, as `--console` does.
class DemoSnippetTest : public testing::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    engine::DeveloperTools::AllowConsole(true);
  }
  void TearDown() override {
    engine::DeveloperTools::AllowConsole(false);
    HubTest::TearDown();
  }
};

TEST_F(DemoSnippetTest, LoadsAndReacts) {
  engine::SceneLoader::Load(scene(), std::string(DRESSUP_SOURCE_DIR) + "/events/demo_snippet.json");
  GameManager* hub = GameManager::Instance();
  ASSERT_NE(hub, nullptr);
  EXPECT_TRUE(hub->debug);
  ASSERT_TRUE(hub->console);
  auto fired = log_.After("FireEvent : ");
  auto has = [&](const std::string& b) { return std::find(fired.begin(), fired.end(), b) != fired.end(); };
  EXPECT_TRUE(has("Game/Start"));
  EXPECT_TRUE(has("MessageBoxSuccess 'Welcome to the dress-up demo'"));
  EXPECT_TRUE(has("Demo/Passed 'the gate is open'"));
  log_.Clear();
  hub->Mute();
  fired = log_.After("FireEvent : ");
  EXPECT_TRUE(has("Game/Muted"));
}

}  // namespace
}  // namespace Loom::GMES
