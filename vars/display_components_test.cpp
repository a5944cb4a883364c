// The two display components on real labels: a text variable shown translated every frame
// (or as it is without a language system), a float variable shown in general number format.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/register_types.h"
#include "engine/ui/text.h"
#include "vars/text_translator.h"
#include "vars/translate_var_to_text.h"
#include "vars/vars_test_fixture.h"

namespace Loom::VAR {
namespace {

class DisplayTest : public testing::VarsTest {
 protected:
  void SetUp() override {
    VarsTest::SetUp();
    engine::RegisterUiTypes();
    scene_ = std::make_unique<engine::Scene>();
    current_ = std::make_unique<engine::ScopedScene>(*scene_);
  }
  void TearDown() override {
    SetTextTranslator(nullptr);
    current_.reset();
    scene_.reset();
    VarsTest::TearDown();
  }
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<engine::ScopedScene> current_;
};

TEST_F(DisplayTest, TranslateVARtoTextShowsTheTranslationEveryFrame) {
  V_StringValue* v = Make<V_StringValue>("greeting", false);
  engine::GameObject* o = engine::GameObject::Create("Label");
  auto* label = o->AddComponent<engine::Text>();
  auto* show = o->AddComponent<TranslateVARtoText>();
  show->var = v;
  std::vector<std::pair<std::string, bool>> asked;
  struct Step {
    bool translator;
    std::string value, shown;
  };
  const Step steps[] = {
      {false, "Save", "Save"},  // no language system: the text as it is
      {true, "Save", "Kaydet"},
      {true, "Play", "Oyna"},   // a new value is picked up on the next frame
      {true, "zzz", "zzz"},     // no row: unchanged, never "(err)"
      {false, "Play", "Play"},  // the language system went away
  };
  for (const Step& s : steps) {
    if (s.translator)
      SetTextTranslator([&asked](const std::string& t, bool noError) {
        asked.emplace_back(t, noError);
        return t == "Save" ? std::string("Kaydet") : t == "Play" ? std::string("Oyna") : noError ? t : t + "(err)";
      });
    else
      SetTextTranslator(nullptr);
    v->Set(s.value);
    scene_->Tick(1.0 / 60);
    EXPECT_EQ(label->text(), s.shown) << s.value;
  }
  ASSERT_FALSE(asked.empty());
  for (const auto& [text, noError] : asked) EXPECT_TRUE(noError) << text;
}

TEST_F(DisplayTest, TranslateVARtoTextWithoutVariableOrLabelDoesNothing) {
  engine::GameObject* o = engine::GameObject::Create("Label");
  auto* label = o->AddComponent<engine::Text>();
  label->SetText("keep");
  o->AddComponent<TranslateVARtoText>();  // no variable
  engine::GameObject::Create("Bare")->AddComponent<TranslateVARtoText>()->var = Make<V_StringValue>("x", false);
  scene_->Tick(1.0 / 60);
  EXPECT_EQ(label->text(), "keep");
}

TEST_F(DisplayTest, ShowFloatValueUsesGeneralNumberFormat) {
  V_FloatValue* f = Make<V_FloatValue>("score", false);
  engine::GameObject* o = engine::GameObject::Create("Score");
  auto* label = o->AddComponent<engine::Text>();
  o->AddComponent<ShowFloatValue>()->value = f;
  struct Case {
    float value;
    std::string shown;
  };
  const Case cases[] = {
      {0, "0"},
      {3, "3"},
      {12.5f, "12.5"},
      {-0.25f, "-0.25"},
      {0.1f, "0.1"},  // the shortest text that reads back as the same float
      {1e20f, "1e+20"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
      {std::nanf(""), "NaN"},
  };
  for (const Case& c : cases) {
    f->Value = c.value;
    scene_->Tick(1.0 / 60);
    EXPECT_EQ(label->text(), c.shown) << c.shown;
  }
}

TEST_F(DisplayTest, ShowFloatValueTakesTheLabelBeforeItsFirstFrameOnly) {
  V_FloatValue* f = Make<V_FloatValue>("late", false);
  f->Value = 7;
  engine::GameObject* o = engine::GameObject::Create("NoLabelYet");
  o->AddComponent<ShowFloatValue>()->value = f;
  scene_->Tick(1.0 / 60);  // started without a label
  auto* label = o->AddComponent<engine::Text>();
  label->SetText("untouched");
  scene_->Tick(1.0 / 60);
  EXPECT_EQ(label->text(), "untouched");
}

}  // namespace
}  // namespace Loom::VAR
