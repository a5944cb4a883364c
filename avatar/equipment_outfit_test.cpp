// The shop's equipment dressing the avatar: a piece put into a slot is worn on its part in the
// stored outfit, taking it off puts the part back to its default only while she still wears
// it, and bullets of other sets, pieces that name no part and unreadable stored outfits change
// nothing.
#include "avatar/equipment_outfit.h"

#include <gtest/gtest.h>

#include "avatar/avatar_test_util.h"
#include "avatar/girl_data.h"
#include "engine/assets/assets.h"
#include "events/game_manager.h"
#include "market/item.h"
#include "vars/v_string_value.h"

namespace Loom::Avatar {
namespace {

struct EquipmentOutfitTest : ::testing::Test, testing::SceneFixture {
  VAR::V_StringValue* stored = nullptr;
  EquipmentOutfit* outfit = nullptr;

  void SetUp() override {
    static int n = 0;
    stored = engine::Assets::Create<VAR::V_StringValue>("EquipmentOutfitTest" + std::to_string(n++));
    Item("EqTote", "Bag");
    Item("EqClutch", "Bag");
    Item("EqPebble", "");
    engine::GameObject* systems = engine::GameObject::Create("Systems");
    systems->AddComponent<GMES::GameManager>();
    outfit = systems->AddComponent<EquipmentOutfit>();
    outfit->storage = stored;
    Step(0.016);
  }
  static void Item(const std::string& name, const std::string& part) {
    if (MKT::MKT_Item::Find(name)) return;
    auto* def = engine::Assets::Create<MKT::MKT_Item>(name);
    if (part.empty()) return;
    auto p = std::make_shared<MKT::MKT_Property>();
    p->key = "category";
    p->value.setStringValue(part);
    def->properties.push_back(p);
  }
  std::string Worn(const std::string& part) const {
    auto d = GirlData::FromText(stored->Value);
    return d ? d->Get(part) : "<unreadable>";
  }
};

TEST_F(EquipmentOutfitTest, EquipWearsTheLookAndTakingItOffPutsTheDefaultBack) {
  const std::string bagDefault = GirlData::Default()->Get("Bag");
  GMES::GameManager::Fire("Market/MKT_Equip 'Outfit' '0' 'inventory:Inventory@index:11@EqTote' 'equipments:Outfit@slot:0@EqTote' 1");
  EXPECT_EQ(Worn("Bag"), "EqTote");
  EXPECT_EQ(Worn("Body"), GirlData::Default()->Get("Body")) << "a first outfit starts from the default look";
  // Into the occupied slot: the tote comes out, the clutch goes in; she wears the clutch.
  GMES::GameManager::Fire("Market/MKT_Dequip 'Outfit' '0' 'equipments:Outfit@slot:0@EqTote' 'inventory:Inventory@index:-2@EqTote' 1");
  GMES::GameManager::Fire("Market/MKT_Equip 'Outfit' '0' 'inventory:Inventory@index:11@EqClutch' 'equipments:Outfit@slot:0@EqClutch' 1");
  EXPECT_EQ(Worn("Bag"), "EqClutch");
  // Taking off a piece she no longer wears leaves what she wears.
  EXPECT_FALSE(outfit->Wear("EqTote", false));
  EXPECT_EQ(Worn("Bag"), "EqClutch");
  GMES::GameManager::Fire("Market/MKT_Dequip 'Outfit' '0' 'equipments:Outfit@slot:0@EqClutch' 'inventory:Inventory@index:-2@EqClutch' 1");
  EXPECT_EQ(Worn("Bag"), bagDefault);
}

TEST_F(EquipmentOutfitTest, OtherSetsPartlessPiecesAndUnreadableOutfitsChangeNothing) {
  stored->Value = R"({"dic":{"Body":"Woman1","Bag":"none"}})";
  const std::string before = stored->Value;
  struct Case {
    const char* what;
    const char* bullet;
  } cases[] = {
      {"another set", "Market/MKT_Equip 'Body' '0' 'inventory:Inventory@index:1@EqTote' 'equipments:Body@slot:0@EqTote' 1"},
      {"a piece that names no part", "Market/MKT_Equip 'Outfit' '1' 'inventory:Inventory@index:1@EqPebble' 'equipments:Outfit@slot:1@EqPebble' 1"},
      {"an unknown definition", "Market/MKT_Equip 'Outfit' '1' 'inventory:Inventory@index:1@Nothing' 'equipments:Outfit@slot:1@Nothing' 1"},
      {"a path without an item", "Market/MKT_Equip 'Outfit' '1' 'x' 'equipments' 1"},
      {"too few arguments", "Market/MKT_Equip 'Outfit'"},
  };
  for (const Case& c : cases) {
    GMES::GameManager::Fire(c.bullet);
    EXPECT_EQ(stored->Value, before) << c.what;
  }
  stored->Value = "not an outfit";
  testing::LogRecorder log;
  EXPECT_FALSE(outfit->Wear("EqTote", true));
  EXPECT_EQ(stored->Value, "not an outfit") << "a stored text this build cannot read is kept";
  EXPECT_TRUE(log.HasContaining("the stored outfit is not a saved outfit"));
}

}  // namespace
}  // namespace Loom::Avatar
