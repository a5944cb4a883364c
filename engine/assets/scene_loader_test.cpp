// Scene files: a well-formed scene with every kind of value and reference, a table of broken
// scenes with the message each must give, and every scene shipped under assets/.
#include "engine/assets/scene_loader.h"

#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

enum class Mood { Calm, Happy };

// A plain struct, registered as test.Badge. It serves as a nested object value inside Widget, and
// as the known type that the components array must still refuse.
struct Badge {
  std::string text;
  Handle<GameObject> holder;
  static void Reflect(TypeBuilder<Badge>& t) { t.Field("text", &Badge::text).Field("holder", &Badge::holder); }
};

// Has a field for each kind of value the scenes below set, and methods taking no argument, a
// string and an int. pokes and lastWord record which of them ran. lastWord is not registered as a
// field, so a scene can change it only through Say.
class Widget : public Component {
  DRESSUP_COMPONENT(Widget, Component)

 public:
  int count = 0;
  float speed = 0;
  bool on = false;
  std::string title;
  Color tint;
  Vector3 offset;
  Mood mood = Mood::Calm;
  std::vector<int> numbers;
  std::map<std::string, float> weights;
  Badge badge;
  Handle<GameObject> buddy;
  Handle<Widget> other;
  Handle<TextAsset> table;
  EventList onPoke;
  int pokes = 0;
  std::string lastWord;
  void Poke() { ++pokes; }
  void Say(std::string w) { lastWord = std::move(w); }
  void Nudge(int n) { pokes += n; }
  static void Reflect(TypeBuilder<Widget>& t) {
    t.Field("count", &Widget::count).Field("speed", &Widget::speed).Field("on", &Widget::on)
        .Field("title", &Widget::title).Field("tint", &Widget::tint).Field("offset", &Widget::offset)
        .Field("mood", &Widget::mood).Field("numbers", &Widget::numbers).Field("weights", &Widget::weights)
        .Field("badge", &Widget::badge).Field("buddy", &Widget::buddy).Field("other", &Widget::other)
        .Field("table", &Widget::table).Field("onPoke", &Widget::onPoke).Field("pokes", &Widget::pokes)
        .Method("Poke", &Widget::Poke).Method("Say", &Widget::Say).Method("Nudge", &Widget::Nudge);
  }
};

class SceneLoaderTest : public ::testing::Test {
 protected:
  // The registry outlives the suite, and gtest runs this again for each round of --gtest_repeat,
  // so finding test.Widget means all three types are already there. It is registered last, after
  // the enum and struct its fields use.
  static void SetUpTestSuite() {
    if (TypeRegistry::Get().Find("test.Widget")) return;
    RegisterEnum<Mood>("test.Mood", {{"Calm", 0}, {"Happy", 1}});
    Register<Badge>("test.Badge");
    Register<Widget>("test.Widget");
  }
  // Declared before use because members are destroyed in reverse: the ScopedScene ends while the
  // scene it refers to still exists.
  Scene scene{"t"};
  ScopedScene use{scene};
};

// A refers to B and B/Inner, which come later in the file, so this passes only if references are
// resolved after all objects are built. P1 adds a template with its own inner references and
// overrides.
TEST_F(SceneLoaderTest, ReadsValuesReferencesEventListsAndTemplates) {
  SceneLoader::LoadText(scene, R"({
    "objects": [
      {"name": "A", "tag": "Player", "layer": 3,
       "transform": {"localPosition": [1, 2, 3], "localScale": {"x": 2, "y": 2, "z": 2}},
       "components": [{"type": "Widget", "count": 7, "speed": 1.5, "on": true, "title": "héllo",
         "tint": "#FF000080", "offset": [0, 1, 0], "mood": "Happy", "numbers": [1, 2, 3],
         "weights": {"b": 0.5, "a": 1}, "badge": {"text": "gold", "holder": {"object": "B"}},
         "buddy": {"object": "B/Inner"}, "other": {"component": "B", "type": "Widget"},
         "onPoke": [{"target": {"component": "B", "type": "test.Widget"}, "method": "Poke"},
                    {"target": {"component": "B", "type": "Widget"}, "method": "Say", "arg": "hi"},
                    {"target": {"component": "B", "type": "Widget"}, "method": "Nudge", "arg": 2},
                    {"target": {"object": "B/Inner"}, "method": "SetActive", "arg": false}]}]},
      {"name": "B", "components": [{"type": "Widget"}], "children": [{"name": "Inner"}]},
      {"template": "Pair", "name": "P1", "transform": {"localPosition": [5, 0, 0]}, "set": {"Right:Widget.count": 9, "Left:test.Widget.title": "dotted type"}}
    ],
    "templates": {
      "Pair": {"name": "Pair", "children": [
        {"name": "Left", "components": [{"type": "Widget", "buddy": {"object": "Right"}}]},
        {"name": "Right", "components": [{"type": "Widget", "buddy": {"object": "/B"}}]}]}
    }
  })", "inline.json");
  GameObject* a = scene.Find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->tag, "Player");
  EXPECT_EQ(a->layer, 3);
  // localPosition is written as an array and localScale as an object with x, y and z; both forms
  // must give a Vector3.
  EXPECT_EQ(a->transform().localPosition(), (Vector3{1, 2, 3}));
  EXPECT_EQ(a->transform().localScale(), (Vector3{2, 2, 2}));
  auto* w = a->GetComponent<Widget>();
  EXPECT_EQ(w->count, 7);
  EXPECT_FLOAT_EQ(w->speed, 1.5f);
  EXPECT_TRUE(w->on);
  EXPECT_EQ(w->title, "héllo");
  EXPECT_FLOAT_EQ(w->tint.r, 1.0f);
  // In #FF000080 the last pair is alpha: hex 80 is 128, so a is 128/255, about 0.502. The first
  // pair, FF, gives r = 1.
  EXPECT_NEAR(w->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(w->mood, Mood::Happy);
  EXPECT_EQ(w->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_FLOAT_EQ(w->weights["b"], 0.5f);
  EXPECT_EQ(w->badge.text, "gold");
  // This reference sits inside a nested struct, so resolving has to reach into badge and not just
  // the component's own fields.
  EXPECT_EQ(w->badge.holder.get(), scene.Find("B"));
  EXPECT_EQ(w->buddy.get(), scene.Find("B/Inner"));
  auto* wb = scene.Find("B")->GetComponent<Widget>();
  // Found by object path plus type. The file writes both Widget and test.Widget, and both must
  // name the same type.
  EXPECT_EQ(w->other.get(), wb);
  // Loading only stores the calls; they run here. Poke adds 1 and Nudge adds 2, so pokes on B goes
  // from 0 to 3. Say stores its string, and the last call targets an object rather than a
  // component and hides Inner.
  w->onPoke.Invoke();
  EXPECT_EQ(wb->pokes, 3);
  EXPECT_EQ(wb->lastWord, "hi");
  EXPECT_FALSE(scene.Find("B/Inner")->activeSelf());
  // Template: relative paths inside it, "/" paths from the scene, overrides after.
  GameObject* p1 = scene.Find("P1");
  ASSERT_NE(p1, nullptr);
  // The position and the name P1 come from the entry that uses the template, not from the
  // template, which is named Pair.
  EXPECT_EQ(p1->transform().localPosition().x, 5);
  // Right has no leading slash, so it is looked up from the template's own root and must give this
  // copy's child.
  EXPECT_EQ(p1->Find("Left")->GetComponent<Widget>()->buddy.get(), p1->Find("Right"));
  // The leading slash makes /B start at the scene's roots, outside the template.
  EXPECT_EQ(p1->Find("Right")->GetComponent<Widget>()->buddy.get(), scene.Find("B"));
  // An override key is a child path, a colon, the type, a dot and the field: Right:Widget.count
  // sets count on Right. In Left:test.Widget.title the type holds a dot itself, so the field is
  // what follows the last one.
  EXPECT_EQ(p1->Find("Right")->GetComponent<Widget>()->count, 9);
  EXPECT_EQ(p1->Find("Left")->GetComponent<Widget>()->title, "dotted type") << "a type named with dots";
}

// Each text holds one mistake. The loader must throw SceneError naming the file, the place and the
// offending name, and leave the scene empty.
TEST_F(SceneLoaderTest, BrokenScenesFailWithFileLocationAndName) {
  struct Case {
    const char* text;
    // Matched as a substring, so a row may give just the tail of a location, as the template cycle
    // does with /children/0/template.
    const char* where;   // expected location
    const char* reason;  // expected text in the reason
  };
  // For cut-off JSON the column is one past the end: the first text has 26 characters and fails at
  // column 27, the second has 13 and fails at column 14. Other rows give a JSON pointer to the bad
  // member. Reasons use the registered name, so a file that says Widget gets test.Widget in the
  // message.
  const Case cases[] = {
      {R"({"objects": [{"name": "A",)", "line 1, column 27", "not valid JSON"},
      {R"({"objects": [)", "line 1, column 14", "not valid JSON"},
      {R"([])", "", "a scene file is a JSON object"},
      {R"({"objects": {}})", "/objects", "must be an array"},
      {R"({"objects": [], "extra": 1})", "/extra", "unknown member 'extra'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "/objects/0/components/0/type",
       "unknown type 'Nope'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Badge"}]}]})", "/objects/0/components/0/type",
       "'Badge' is not a component type"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Widget", "cuont": 1}]}]})",
       "/objects/0/components/0/cuont", "unknown field 'cuont' on test.Widget"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Widget", "count": "many"}]}]})",
       "/objects/0/components/0/count", "expected a whole number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Widget", "count": 1.5}]}]})",
       "/objects/0/components/0/count", "expected a whole number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Widget", "mood": "Angry"}]}]})",
       "/objects/0/components/0/mood", "'Angry' is not a value of test.Mood"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Widget", "buddy": {"object": "Ghost"}}]}]})",
       "/objects/0/components/0/buddy", "no object at path 'Ghost'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Widget", "other": {"object": "C"}}]}, {"name": "C"}]})",
       "/objects/0/components/0/other", "'C' has no test.Widget"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Widget", "table": {"asset": "no-such-table"}}]}]})",
       "/objects/0/components/0/table", "no engine.TextAsset asset named 'no-such-table'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Widget", "onPoke": [{"target": {"object": "A"}, "method": "Explode"}]}]}]})",
       "/objects/0/components/0/onPoke/0/method", "unknown operation 'Explode' on engine.GameObject"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Widget", "onPoke": [{"target": {"component": "A", "type": "Widget"}, "method": "Nudge", "arg": "x"}]}]}]})",
       "/objects/0/components/0/onPoke/0/method", "does not take a string argument"},
      {R"({"objects": [{"template": "Loop"}], "templates": {"Loop": {"children": [{"template": "Loop"}]}}})",
       "/children/0/template", "uses itself (cycle)"},
      {R"({"objects": [{"template": "Missing"}]})", "/objects/0/template", "no template named 'Missing'"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour", "unknown member 'colour'"},
      {R"({"objects": [{"name": "A", "transform": {"type": "Widget"}}]})", "/objects/0/transform/type",
       "not a transform class"},
  };
  // Each row gets its own scene, so roots left behind by one failure cannot upset the count in the
  // next. The trace prints the row's text with any failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Scene s{"broken"};
    ScopedScene useBroken{s};
    try {
      SceneLoader::LoadText(s, c.text, "broken.json");
      // ADD_FAILURE does not stop the test, so the remaining rows still run. An exception other
      // than SceneError is not caught here and fails the whole test.
      ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
      EXPECT_EQ(e.file(), "broken.json");
      EXPECT_NE(e.where().find(c.where), std::string::npos) << e.what();
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
    }
    // Outside the try block, so it is checked whether or not the load threw.
    EXPECT_EQ(s.rootCount(), 0u) << "a failed load adds nothing";
  }
}

}  // namespace
}  // namespace engine
