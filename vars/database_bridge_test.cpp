// The stored variables travel with the database: read into its value maps at save time,
// pushed back when a saved form is read, and back to their defaults on reset.
#include "vars/database_bridge.h"

#include "db/database_serializer.h"
#include "engine/platform/captured_log.h"
#include "vars/vars_test_fixture.h"

namespace Loom::VAR {
namespace {

using BridgeTest = testing::VarsTest;

// The float map is compared as a whole, so the unstored "scratch" would fail the test if it were
// listed; the other kinds are only looked up by name.
TEST_F(BridgeTest, ValueMapsListTheStoredVariablesOnly) {
  Make<V_FloatValue>("coins")->Value = 12;
  Make<V_FloatValue>("scratch", false)->Value = 1;
  Make<V_BooleanValue>("music")->Value = true;
  Make<V_StringValue>("playerName")->Value = "Ayla";
  Make<V_ColorValue>("hairTint")->Value = {1, 0.5f, 0, 1};
  Make<V_Vector3Value>("spawn")->Value = {1, 2, 3};
  DB::Database* db = DB::Database::Instance();
  EXPECT_EQ(db->floatValues(), (std::map<std::string, float>{{"coins", 12}}));
  EXPECT_EQ(db->boolValues().at("music"), true);
  EXPECT_EQ(db->stringValues().at("playerName"), "Ayla");
  EXPECT_EQ(db->colorValues().at("hairTint"), (engine::Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(db->vector3Values().at("spawn"), (engine::Vector3{1, 2, 3}));
}

// In the string map the unknown name comes first, so "Deniz" arriving shows that a miss does not
// stop the remaining writes. Each miss is logged with its kind and name.
TEST_F(BridgeTest, WritingSkipsUnknownKeysOneByOne) {
  V_FloatValue* coins = Make<V_FloatValue>("coins");
  V_StringValue* name = Make<V_StringValue>("playerName");
  engine::CapturedLog log;
  DB::Database* db = DB::Database::Instance();
  db->setFloatValues({{"coins", 42}, {"ghost", 1}});
  db->setStringValues({{"nobody", "x"}, {"playerName", "Deniz"}});
  EXPECT_FLOAT_EQ(coins->Value, 42);
  EXPECT_EQ(name->Value, "Deniz");
  EXPECT_TRUE(log.Has(engine::LogType::Error, {"Database not set float value ghost"}));
  EXPECT_TRUE(log.Has(engine::LogType::Error, {"Database not set string value nobody"}));
}

// The values are cleared after serializing, so 7.5 and (4, 5, 6) can only come from the text.
// Deserializing itself writes them into the live assets; the returned object is not inspected.
TEST_F(BridgeTest, SavedFormRoundTrips) {
  V_FloatValue* coins = Make<V_FloatValue>("coins");
  V_Vector3Value* spawn = Make<V_Vector3Value>("spawn");
  coins->Value = 7.5f;
  spawn->Value = {4, 5, 6};
  const std::string saved = DB::DatabaseSerializer::Serialize(*DB::Database::Instance());
  coins->Value = 0;
  spawn->Value = {};
  auto back = DB::DatabaseSerializer::Deserialize<DB::Database>(saved);
  EXPECT_FLOAT_EQ(coins->Value, 7.5f);
  EXPECT_EQ(spawn->Value, (engine::Vector3{4, 5, 6}));
}

// Two assets share the name "coins" and must come back to different defaults, 100 and 5, so the
// reset has to work per asset and not through the name lookup.
TEST_F(BridgeTest, ResetPutsEveryStoredVariableBackToItsDefault) {
  V_FloatValue* coins = Make<V_FloatValue>("coins");
  coins->defaultValue = 100;
  coins->Value = 3;
  V_FloatValue* dup = Make<V_FloatValue>("coins");  // refused for storage, still reset
  dup->defaultValue = 5;
  dup->Value = 9;
  // No default is set for the tint, so the reset is expected to give a color's own default, opaque
  // black.
  V_ColorValue* tint = Make<V_ColorValue>("tint");
  tint->Value = {1, 1, 1, 1};
  V_StringValue* text = Make<V_StringValue>("text");
  text->defaultValue = "hello";
  text->Value = "bye";
  DB::Database::Reset();
  EXPECT_FLOAT_EQ(coins->Value, 100);
  EXPECT_FLOAT_EQ(dup->Value, 5);
  EXPECT_EQ(tint->Value, (engine::Color{0, 0, 0, 1}));
  EXPECT_EQ(text->Value, "hello");
}

TEST_F(BridgeTest, DestroyedAssetsLeaveTheRegistryAndTheResetList) {
  V_FloatValue* coins = Make<V_FloatValue>("coins");
  (void)coins;
  // Destroys the asset while the database is still in use; its name must then be gone from the
  // registry as well as from the value map.
  assets_.clear();
  EXPECT_EQ(V_FloatValue::Values().count("coins"), 0u);
  DB::Database::Reset();  // must not touch the freed asset (asan)
  EXPECT_EQ(DB::Database::Instance()->floatValues().count("coins"), 0u);
}

}  // namespace
}  // namespace Loom::VAR

namespace Loom::VAR {
namespace {

// No asset is made here, so the write itself has to load the packaged ones before it looks the
// name up. Checking defaultValue shows that the write changes Value alone.
TEST_F(BridgeTest, ReadingASavedFormLoadsThePackagedVariables) {
  DB::Database::Instance()->setStringValues({{"PlayerName", "Deniz"}});
  V_StringValue* name = ValueRegistry<V_StringValue>::Find("PlayerName");
  ASSERT_NE(name, nullptr);  // assets/data/vars/PlayerName.json
  EXPECT_EQ(name->Value, "Deniz");
  EXPECT_EQ(name->defaultValue, "");
}

}  // namespace
}  // namespace Loom::VAR
