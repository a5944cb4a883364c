// The condition gate: fields, properties and methods by display name, IS / IS_NOT, a
// destroyed object, and the stored arguments.
#include "events/bullet_wall.h"

#include <gtest/gtest.h>

#include "db/database_serializer.h"
#include "engine/assets/json_fields.h"
#include "engine/reflect/registry.h"
#include "events/testing/hub_fixture.h"
#include "events/testing/test_types.h"

namespace Loom::GMES {
namespace {

// The gate sits on a different object from the probe, so the target is reached only through the
// `component` handle.
class BulletWallTest : public testing::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    probe_ = engine::GameObject::Create("Probe")->AddComponent<testing::Probe>();
    wall_ = engine::GameObject::Create("Gate")->AddComponent<BulletWall>();
    wall_->component = probe_;
  }
  testing::Probe* probe_ = nullptr;
  BulletWall* wall_ = nullptr;
};

TEST_F(BulletWallTest, DisplayNamesOfBoolMembers) {
  auto names = BulletWall::GetBools(engine::TypeInfoOf<testing::Probe>());
  for (const char* n : {"flag", "flagProperty", "Flag (  )", "AtLeast ( int )", "Named ( int , string )", "Always (  )"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
  // Members that exist but do not give a bool must stay out of the list, for fields and methods
  // alike.
  EXPECT_EQ(std::find(names.begin(), names.end(), "count"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "NotABool (  )"), names.end());
  EXPECT_TRUE(BulletWall::GetMemberInfo(probe_, "Flag (  )"));
  EXPECT_FALSE(BulletWall::GetMemberInfo(probe_, "Flag"));  // a method needs its parameter list
  EXPECT_FALSE(BulletWall::GetMemberInfo(probe_, "count"));
  EXPECT_FALSE(BulletWall::GetMemberInfo(nullptr, "flag"));
}

// One expected value fixes three results per row. With count 5 and argument 3, "AtLeast ( int )"
// reads true, so Fire answers false under IS and true under IS_NOT.
TEST_F(BulletWallTest, ConditionTable) {
  struct Case {
    std::string member;
    bool flag;
    int count;
    std::vector<ParamaterSaver> params;
    bool value;
  };
  // Missing arguments, arguments of the wrong kind and unknown members are ordinary rows that
  // expect false, so none of them may throw out of value() or Fire().
  const std::vector<Case> cases = {
      {"flag", false, 0, {}, false},
      {"flag", true, 0, {}, true},
      {"flagProperty", true, 0, {}, true},
      {"Flag (  )", true, 0, {}, true},
      {"AtLeast ( int )", false, 5, {ParamaterSaver(3)}, true},
      {"AtLeast ( int )", false, 2, {ParamaterSaver(3)}, false},
      {"Named ( int , string )", false, 2, {ParamaterSaver(2), ParamaterSaver("yes")}, true},
      {"Named ( int , string )", false, 2, {ParamaterSaver(2), ParamaterSaver("no")}, false},
      {"Always (  )", false, 0, {}, true},
      {"AtLeast ( int )", false, 5, {}, false},                          // arguments missing
      {"AtLeast ( int )", false, 5, {ParamaterSaver("three")}, false},   // wrong kind
      {"NotABool (  )", true, 0, {}, false},
      {"nothing", true, 0, {}, false},
  };
  for (const Case& c : cases) {
    // Flag, count, member and arguments are all set again for each row, because the probe and the
    // gate are shared by the whole table.
    probe_->flag = c.flag;
    probe_->count = c.count;
    wall_->member = c.member;
    wall_->parameters = c.params;
    EXPECT_EQ(wall_->value(), c.value) << c.member;
    wall_->blockWhen = BlockWhen::IS;
    EXPECT_EQ(wall_->Fire(""), !c.value) << c.member << " IS";
    wall_->blockWhen = BlockWhen::IS_NOT;
    EXPECT_EQ(wall_->Fire(""), c.value) << c.member << " IS_NOT";
  }
}

// The flag is true before the destruction, so a false afterwards can only come from the lost
// target. That false still drives the gate: IS_NOT blocks and IS does not.
TEST_F(BulletWallTest, DestroyedComponentReadsFalse) {
  probe_->flag = true;
  wall_->member = "flag";
  EXPECT_TRUE(wall_->value());
  scene().Destroy(probe_);
  scene().FlushDestroyed();
  EXPECT_FALSE(wall_->value());
  EXPECT_TRUE(wall_->isNot());
  EXPECT_TRUE(wall_->blocks());
  wall_->blockWhen = BlockWhen::IS;
  EXPECT_FALSE(wall_->blocks());
}

// The typed fields are the only route under test: the value is copied into them, wiped, then
// rebuilt from them and compared.
TEST(ParamaterSaverTest, RoundTripThroughTheTypedFields) {
  // 1 << 40 does not fit in 32 bits, so a long that passed through an int field would come back
  // changed. 1.5 and 2.25 are exact in binary, which keeps rounding out of the comparison.
  std::vector<ParamaterSaver> all = {ParamaterSaver(7), ParamaterSaver(std::int64_t{1} << 40), ParamaterSaver(1.5f),
                                     ParamaterSaver(2.25), ParamaterSaver("text"), ParamaterSaver(true),
                                     ParamaterSaver(engine::Vector3{1, 2, 3}), ParamaterSaver(engine::Vector2Int{4, 5})};
  for (ParamaterSaver& p : all) {
    p.OnBeforeSerialize();
    ParamaterSaver loaded = p;
    // Without this the copied value would still be there, and the comparisons could pass with
    // nothing rebuilt.
    loaded.value = engine::Value();
    ASSERT_TRUE(loaded.OnAfterDeserialize()) << p.typeName;
    EXPECT_EQ(loaded.value.ToString(), p.value.ToString()) << p.typeName;
    // The kind is compared as well as the text, since values of two kinds could print alike.
    EXPECT_EQ(loaded.value.kind(), p.value.kind()) << p.typeName;
  }
  EXPECT_EQ(all[0].typeName, "int");
  EXPECT_EQ(all[1].typeName, "long");
  EXPECT_EQ(all[6].typeName, "engine.Vector3");
}

// A value changed at run time reaches the typed fields whenever the argument is written out:
// by the save serializer (nested in a gate, as a scene's gate is) and by an object dump.
TEST_F(BulletWallTest, ARunTimeValueIsWhatIsSavedAndDumped) {
  wall_->parameters = {ParamaterSaver(3), ParamaterSaver("old")};
  // Only `value` is changed and the test never calls OnBeforeSerialize itself, so each writer has
  // to bring the typed fields up to date or 7 and "new" would not appear.
  wall_->parameters[0].value = engine::Value(std::int32_t{7});
  wall_->parameters[1].value = engine::Value(std::string("new"));
  const auto& gate = engine::TypeInfoOf<BulletWall>();
  const auto saved = nlohmann::ordered_json::parse(DB::DatabaseSerializer::Serialize(wall_->parameters));
  // The callback answers null JSON for object references such as `component`; only `parameters` is
  // examined afterwards.
  const auto dumped = engine::WriteJsonObject(gate, wall_, [](const engine::Object*) { return nlohmann::ordered_json(); });
  for (const auto* params : {&saved, &dumped["parameters"]}) {
    // This has to end the test on a mismatch: indexing a const JSON array past its end is
    // undefined, not an error that can be reported.
    ASSERT_EQ(params->size(), 2u);
    EXPECT_EQ((*params)[0]["typeName"], "int");
    EXPECT_EQ((*params)[0]["integer"], 7);
    EXPECT_EQ((*params)[1]["typeName"], "string");
    EXPECT_EQ((*params)[1]["str"], "new");
  }
}

// The object reference stays the same while `typeName` changes, so the differing results come from
// the type lookup alone. An unresolved name must both return false and log an error.
TEST_F(BulletWallTest, ObjectArgumentResolvesItsTypeByFullOrShortName) {
  ParamaterSaver p;
  p.go = probe_;
  p.typeName = "test.events.Probe";
  ASSERT_TRUE(p.OnAfterDeserialize());
  EXPECT_EQ(p.value.AsObject(), probe_);
  p.typeName = "some.other.assembly.Probe";  // unknown namespace: the short name decides
  ASSERT_TRUE(p.OnAfterDeserialize());
  EXPECT_EQ(p.value.AsObject(), probe_);
  p.typeName = "No.Such.Type";
  EXPECT_FALSE(p.OnAfterDeserialize());
  EXPECT_TRUE(log_.Has(engine::LogType::Error, "ParamaterSaver unknown type 'No.Such.Type'"));
}

}  // namespace
}  // namespace Loom::GMES
