// The string, flag, colour and vector kinds, and their engine bridges.
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/platform/captured_log.h"
#include "engine/render/camera.h"
#include "vars/text_translator.h"
#include "vars/v_referance.h"
#include "db/database_serializer.h"
#include "vars/vars_test_fixture.h"

namespace Loom::VAR {
namespace {

using KindsTest = testing::VarsTest;

// Covers cutting, trimming, joining and the length and text comparisons on one asset, each step
// starting from the text the previous one left or from a fresh Set.
TEST_F(KindsTest, StringOperations) {
  V_StringValue* s = Make<V_StringValue>("s", false);
  s->Set("abcdef");
  s->Limit(3);
  EXPECT_EQ(s->Value, "abc");
  s->Set("ab");
  s->Limit(3);
  EXPECT_EQ(s->Value, "ab");
  // Three letters of one unit each, two for the emoji and one for x make 6. A limit of 4 would end
  // in the middle of the emoji, so the whole emoji goes and 3 units remain.
  s->Set("çağ😀x");  // the emoji counts two units
  EXPECT_TRUE(s->LengthEquals(6));
  s->Limit(4);
  EXPECT_EQ(s->Value, "çağ");  // half a letter is never kept
  s->Set("  \t mid \n");
  s->Trim();
  EXPECT_EQ(s->Value, "mid");
  s->AddToStart("<");
  s->Add(">");
  EXPECT_EQ(s->Value, "<mid>");
  EXPECT_TRUE(s->StartsWith("<m"));
  EXPECT_TRUE(s->EndsWith("d>"));
  EXPECT_TRUE(s->Contains("mi"));
  // "<mid>" is 5 units long, so 4 and 6 are the nearest limits on either side.
  EXPECT_TRUE(s->LengthGreaterThen(4));
  EXPECT_TRUE(s->LengthLessThen(6));
  // The cast makes this the overload taking an asset; null must answer false instead of being
  // dereferenced.
  EXPECT_FALSE(s->Equals(static_cast<V_StringValue*>(nullptr)));
}

// First without a translator, where the text must stay as it is, then with one installed.
TEST_F(KindsTest, LanguageTranslateUsesTheLanguageSystemWhenThereIsOne) {
  V_StringValue* s = Make<V_StringValue>("s", false);
  s->Set("Save");
  s->LanguageTranslate();
  EXPECT_EQ(s->Value, "Save");
  // Gives the real translation only when noError is true, so the check below also proves that
  // LanguageTranslate passes true.
  SetTextTranslator([](const std::string& t, bool noError) { return noError ? "Kaydet" : "(err)"; });
  s->LanguageTranslate();
  EXPECT_EQ(s->Value, "Kaydet");
  // The translator is set through a free function and would outlive this test, so it is taken out
  // again.
  SetTextTranslator(nullptr);
}

// The asset starts false, so the first toggle must return the new value, true, and not the old
// one.
TEST_F(KindsTest, BooleanOperations) {
  V_BooleanValue* b = Make<V_BooleanValue>("b", false);
  EXPECT_TRUE(b->ToggleAndReturn());
  EXPECT_TRUE(b->Value);
  b->Toggle();
  EXPECT_FALSE(b->Value);
  EXPECT_TRUE(b->Equals(false));
}

// The second asset of each pair is refused because its name is taken. The exact texts matter: the
// colour message has its own wording with a space before the name, and the vector one has no V_
// prefix.
TEST_F(KindsTest, DuplicateMessagesNameTheAsset) {
  // Must exist before the assets are made, because the errors are logged while they are being
  // enabled.
  engine::CapturedLog log;
  Make<V_BooleanValue>("flag");
  Make<V_BooleanValue>("flag");
  Make<V_StringValue>("name");
  Make<V_StringValue>("name");
  Make<V_ColorValue>("tint");
  Make<V_ColorValue>("tint");
  Make<V_Vector3Value>("pos");
  Make<V_Vector3Value>("pos");
  EXPECT_TRUE(log.Has(engine::LogType::Error, {"Duplicate V_BooleanValue for database store!flag"}));
  EXPECT_TRUE(log.Has(engine::LogType::Error, {"Duplicate V_StringValue for database store!name"}));
  EXPECT_TRUE(log.Has(engine::LogType::Error, {"Duplicate values for database store! tint"}));
  EXPECT_TRUE(log.Has(engine::LogType::Error, {"Duplicate Vector3Value for database store!pos"}));
}

TEST_F(KindsTest, VectorOperationsAndExpressions) {
  // Made without the false argument the other assets here get, since the expressions below look it
  // up by the name coins.
  Make<V_FloatValue>("coins")->Value = 2;
  V_Vector3Value* v = Make<V_Vector3Value>("v", false);
  V_FloatValue* out = Make<V_FloatValue>("out", false);
  v->SetX("coins * 3");
  v->SetY("4");
  v->SetZ("coins / 0");  // float division, as V_FloatValue.Divide(0)
  EXPECT_EQ(v->Value.z, std::numeric_limits<float>::infinity());
  // Replaces the infinity, which would otherwise carry into the magnitudes checked next.
  v->SetZ("0");
  EXPECT_EQ(v->Value, (engine::Vector3{6, 4, 0}));
  v->GetMagnitudeTo(out);
  EXPECT_FLOAT_EQ(out->Value, std::sqrt(52.0f));
  v->GetsqrMagnitudeTo(out);
  EXPECT_FLOAT_EQ(out->Value, 52);
  V_Vector3Value* unit = Make<V_Vector3Value>("u", false);
  v->GetNormalizedTo(unit);
  EXPECT_NEAR(unit->Value.Length(), 1, 1e-5);
  // A zero vector has no direction and must come out as zero, not NaN. Source and target are also
  // the same asset here.
  unit->Value = {};
  unit->GetNormalizedTo(unit);
  EXPECT_EQ(unit->Value, (engine::Vector3{}));
  // Measured against itself the distance is 0, which is below 1 and not above it.
  EXPECT_TRUE(v->DistanceGreater(v, 1));  // closer than 1
  EXPECT_FALSE(v->DistanceLess(v, 1));
  v->Multiply(0.5f);
  EXPECT_EQ(v->Value, (engine::Vector3{3, 2, 0}));
}

// Runs the float, vector, flag and string bridges against one small tree: Root with the children
// Child and Other.
TEST_F(KindsTest, TransformAndObjectBridges) {
  engine::Scene scene;
  engine::ScopedScene current(scene);
  engine::GameObject* root = engine::GameObject::Create("Root");
  engine::GameObject* child = engine::GameObject::Create("Child", root);
  engine::GameObject::Create("Other", root);
  V_FloatValue* f = Make<V_FloatValue>("f", false);
  // 12.9 and -1.7 show that the layer is cut toward zero: rounding would give 13, and flooring
  // would give -2.
  f->Value = 12.9f;
  f->SetLayer(child);
  EXPECT_EQ(child->layer, 12);
  f->Value = -1.7f;
  f->SetLayer(child);
  EXPECT_EQ(child->layer, -1);  // toward zero
  f->GetTransfromChildCount(&root->transform());
  EXPECT_FLOAT_EQ(f->Value, 2);
  // Asked through Child, yet the answer is 3: the count covers the whole tree, Root included.
  f->GetTransfromHierarchyCount(&child->transform());
  EXPECT_FLOAT_EQ(f->Value, 3);
  // Child was created first and so starts at index 0; moving to 1 puts it after Other.
  f->Value = 1;
  f->SetTransfromSiblingIndex(&child->transform());
  EXPECT_EQ(child->GetSiblingIndex(), 1);

  V_Vector3Value* v = Make<V_Vector3Value>("v", false);
  // All three have length 1, so they can be compared directly with the axes read back. The last
  // points backwards and sideways, which checks that the angles land in the right quadrant.
  for (engine::Vector3 dir : {engine::Vector3{1, 0, 0}, engine::Vector3{0, 0.6f, 0.8f}, engine::Vector3{-0.48f, 0.6f, -0.64f}}) {
    v->Value = dir;
    v->SetTransformForward(&child->transform());
    const engine::Vector3 f2 = child->transform().forward();
    EXPECT_NEAR(f2.x, dir.x, 1e-4);
    EXPECT_NEAR(f2.y, dir.y, 1e-4);
    EXPECT_NEAR(f2.z, dir.z, 1e-4);
    // Sets all three angles, so the rotation left by the forward check does not disturb this one.
    v->SetTransformUp(&child->transform());
    const engine::Vector3 u = child->transform().up();
    EXPECT_NEAR(u.x, dir.x, 1e-4);
    EXPECT_NEAR(u.y, dir.y, 1e-4);
    EXPECT_NEAR(u.z, dir.z, 1e-4);
  }
  // Clears the rotation left by the loop. Translate moves along the object's own axes, so only
  // then does (1, 2, 3) moved by (1, 2, 3) end at (2, 4, 6).
  child->transform().SetLocalEulerAngles({});
  v->Value = {1, 2, 3};
  v->SetTransformLocalPosition(&child->transform());
  v->TransfromTranslate(&child->transform());
  v->GetTransformLocalPosition(&child->transform());
  EXPECT_EQ(v->Value, (engine::Vector3{2, 4, 6}));

  V_BooleanValue* b = Make<V_BooleanValue>("b", false);
  b->Value = false;
  // Only Root is switched off. Child then counts as inactive through its parent, while its own
  // flag is still on.
  b->SetActive(root);
  b->GetActive(child);
  EXPECT_FALSE(b->Value);
  b->GetActiveSelf(child);
  EXPECT_TRUE(b->Value);

  V_StringValue* s = Make<V_StringValue>("s", false);
  s->Value = "Player";
  s->SetTag(&child->transform());
  EXPECT_TRUE(s->CompareTag(&child->transform()));
  s->GetName(child);
  EXPECT_EQ(s->Value, "Child");

  engine::CapturedLog log;
  f->GetLayer(nullptr);
  EXPECT_TRUE(log.Has(engine::LogType::Warning, {"GetLayer without a target"}));
}

// Writes through the bridge, then checks what the camera holds.
TEST_F(KindsTest, CameraBridges) {
  engine::Scene scene;
  engine::ScopedScene current(scene);
  auto* cam = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
  V_FloatValue* f = Make<V_FloatValue>("f", false);
  f->Value = 1.5f;
  f->SetCameraAspect(cam);
  // Cleared so that the 1.5 below can only have come from the camera.
  f->Value = 0;
  f->GetCameraAspect(cam);
  EXPECT_FLOAT_EQ(f->Value, 1.5f);
  V_ColorValue* c = Make<V_ColorValue>("c", false);
  c->Value = {0.1f, 0.2f, 0.3f, 1};
  c->SetCameraBGColor(cam);
  EXPECT_EQ(cam->backgroundColor, c->Value);
}

// Follows one reference from an unlinked literal to a linked variable and back to a literal.
TEST_F(KindsTest, TypedReferences) {
  V_FloatReferance r;
  r.UseConstant = false;
  r.ConstantValue = 3;
  EXPECT_FLOAT_EQ(r.Value(), 3);  // no variable: the literal
  V_FloatValue* v = Make<V_FloatValue>("v", false);
  v->Value = 8;
  r.Variable = v;
  EXPECT_FLOAT_EQ(r.Value(), 8);
  // Switches back to the literal while the link stays in place, so the reference yields 5 and the
  // variable keeps 8.
  r.SetValue(5);
  EXPECT_TRUE(r.UseConstant);
  EXPECT_FLOAT_EQ(v->Value, 8);  // never written through
  EXPECT_FLOAT_EQ(r.Value(), 5);

  V_ColorValue* c = Make<V_ColorValue>("c", false);
  V_ColorReferance cr;
  EXPECT_TRUE(c->Equals(cr));  // both black
}

// A new reference holds only an empty string reference, so the float and flag reads give their
// fallbacks. Each setter then moves `type` to its own kind.
TEST_F(KindsTest, AnyKindReference) {
  V_Referance r;
  EXPECT_EQ(r.type, V_ReferanceType::STRING);
  EXPECT_EQ(r.stringValue(), "");
  EXPECT_FLOAT_EQ(r.floatValue(), -1);
  EXPECT_FALSE(r.boolValue());
  r.setFloatValue(2);
  EXPECT_EQ(r.type, V_ReferanceType::FLOAT);
  EXPECT_FLOAT_EQ(r.floatValue(), 2);
  EXPECT_EQ(r.stringValue(), "");
  r.setColorValue({1, 0, 0, 1});
  EXPECT_EQ(r.type, V_ReferanceType::COLOR);
}

// Saves references as text and reads them back, for a linked float, a literal float, a colour and
// the any-kind record.
TEST_F(KindsTest, ReferencesSavedAndReadBack) {
  V_FloatValue* v = Make<V_FloatValue>("v", false);
  v->Value = 9;
  V_FloatReferance linked;
  // ConstantValue stays at 0 here, so the 9 read back can only come from the saved Value.
  linked.UseConstant = false;
  linked.Variable = v;
  const std::string text = DB::DatabaseSerializer::Serialize(linked);
  EXPECT_EQ(text.find("Variable"), std::string::npos) << text;
  auto back = DB::DatabaseSerializer::Deserialize<V_FloatReferance>(text);
  EXPECT_FLOAT_EQ(back->Value(), 9);  // the value it yielded, as a literal now

  V_FloatReferance five;
  five.SetValue(5);
  auto five2 = DB::DatabaseSerializer::Deserialize<V_FloatReferance>(DB::DatabaseSerializer::Serialize(five));
  EXPECT_TRUE(five2->UseConstant);
  EXPECT_FLOAT_EQ(five2->Value(), 5);

  V_ColorReferance color;
  color.SetValue({0, 1, 0, 1});
  // Colours are saved without ConstantValue, so green has to survive through Value alone.
  const std::string ctext = DB::DatabaseSerializer::Serialize(color);
  EXPECT_EQ(ctext.find("ConstantValue"), std::string::npos) << ctext;
  EXPECT_EQ(DB::DatabaseSerializer::Deserialize<V_ColorReferance>(ctext)->Value(), (engine::Color{0, 1, 0, 1}));

  V_Referance any;
  any.setFloatValue(2);
  const std::string atext = DB::DatabaseSerializer::Serialize(any);
  auto aback = DB::DatabaseSerializer::Deserialize<V_Referance>(atext);
  EXPECT_EQ(aback->type, V_ReferanceType::FLOAT);
  EXPECT_FLOAT_EQ(aback->floatValue(), 2);
  // A kind that was never set must come back absent, not as an empty reference.
  EXPECT_EQ(aback->colorReferance, nullptr);
}

}  // namespace
}  // namespace Loom::VAR

#include "events/parameter_catchers.h"

namespace Loom::VAR {
namespace {

// Text written to a catcher asset must arrive whole, slash included.
TEST_F(KindsTest, BulletPartsReachStringCatchers) {
  V_StringValue* catcher = Make<V_StringValue>("part0", false);
  GMES::ParameterCatchers::Write(*catcher, "Game/Start");
  EXPECT_EQ(catcher->Value, "Game/Start");
}

}  // namespace
}  // namespace Loom::VAR
