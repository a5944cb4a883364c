/*
 * Checks equipping and taking off by calling the set, which hands the work to its controller. The
 * fixture supplies one bag and one set of three slots, and the tests compare the slot, the bag and
 * the fired bullets after a move. Where bullets matter, they are cleared just before the step
 * under test, so that positions in the list count from that step.
 */
#include <gtest/gtest.h>

#include "market/market_test_fixture.h"

namespace Loom::MKT::testing {
namespace {

class EquipTest : public MarketFixture {
 protected:
  void SetUp() override {
    MarketFixture::SetUp();
    bag = AddInventory("Inventory");
    // The order fixes the slot numbers used below: 0 takes stacks of 1 to 3, 1 takes both kinds,
    // and 2 takes unique items.
    set = AddEquipments("Body", {Slot("hand", MKT_SlotType::Countable, 1, 3), Slot("neck", MKT_SlotType::All),
                                 Slot("ring", MKT_SlotType::Unique)});
  }
  std::shared_ptr<InventoryDefault> bag;
  std::shared_ptr<Equipments> set;
};

TEST_F(EquipTest, EquippingPartOfAStackSplitsItOff) {
  MKT_Item* arrow = Item("Arrow", true);
  bag->Add(Stack(arrow, 5));
  bullets.clear();
  auto stack = bag->GetItem(MKT_ItemType(arrow));
  ASSERT_TRUE(set->Equip({stack, 2}, 0, *bag));
  auto held = AsCountable(set->GetSlot(0)->item);
  ASSERT_TRUE(held);
  // The slot must not share the bag's stack object, or a later change to one would show in the
  // other.
  EXPECT_NE(held.get(), stack.get());
  EXPECT_EQ(held->count, 2);
  // The bag keeps its original stack object, reduced from 5 to 3.
  EXPECT_EQ(AsCountable(stack)->count, 3);
  ASSERT_EQ(bullets.size(), 2u);
  // The decrease is announced first, because the controller shrinks the source before it fires its
  // own bullet.
  EXPECT_EQ(bullets[0], "Market/MKT_Decrease 'Inventory' 'inventory:Inventory@index:1@Arrow' 2");
  EXPECT_EQ(bullets[1],
            "Market/MKT_Equip 'Body' '0' 'inventory:Inventory@index:1@Arrow' 'equipments:Body@slot:0@Arrow' 2");
  EXPECT_TRUE(set->GetSlot(0)->isEquipted());
}

TEST_F(EquipTest, CanEquipRules) {
  MKT_Item* arrow = Item("Arrow", true);
  MKT_Item* gemStone = Item("Ruby");
  MKT_Item* other = Item("Pebble");
  bag->Add(Stack(arrow, 5));
  auto ruby = One(gemStone), pebble = One(other);
  bag->Add(ruby);
  bag->Add(pebble);
  auto arrows = bag->GetItem(MKT_ItemType(arrow));
  auto* list = Asset<MKT_AbstractInventory>("Jewels");
  list->setTypes({"Ruby", "Sapphire"});
  // Only slot 2 has a list, so the rows for the other slots depend on kind and count alone.
  set->GetSlot(2)->whiteLists = {list};
  // Four arrows are fewer than the five held, so only maxCount can refuse that row. The last row
  // passes because its separate one-arrow stack serves just to name the type; the count of 1 is
  // checked against the bag's five.
  struct Case {
    const char* what;
    ItemRequest item;
    int slot;
    bool ok;
  } cases[] = {
      {"fits", {arrows, 3}, 0, true},
      {"above maxCount", {arrows, 4}, 0, false},
      {"below minCount", {arrows, 0.5f}, 0, false},
      {"unique into a Countable slot", {ruby, 1}, 0, false},
      {"stack into a Unique slot", {arrows, 1}, 2, false},
      {"white listed", {ruby, 1}, 2, true},
      {"not white listed", {pebble, 1}, 2, false},
      {"slot outside the array", {ruby, 1}, 7, false},
      {"negative slot", {ruby, 1}, -1, false},
      {"no instance", {nullptr, 1}, 1, false},
      {"more than the source holds", {Stack(arrow, 1), 1}, 0, true},
  };
  for (const auto& c : cases) EXPECT_EQ(set->CanEquip(c.item, c.slot, *bag), c.ok) << c.what;
  auto empty = AddInventory("Empty");
  // The same arrows are refused when the source named in the call holds none of them.
  EXPECT_FALSE(set->CanEquip({arrows, 1}, 0, *empty));
}

TEST_F(EquipTest, LocksAndDeEquipOnly) {
  auto ruby = One(Item("Ruby"));
  bag->Add(ruby);
  auto neck = set->GetSlot("neck");
  neck->deEquipOnly = true;
  // deEquipOnly stops filling, yet the slot can still be emptied further down.
  EXPECT_FALSE(set->Equip({ruby, 1}, 1, *bag));
  neck->deEquipOnly = false;
  ASSERT_TRUE(set->Equip({ruby, 1}, 1, *bag));
  neck->deEquipOnly = true;
  EXPECT_TRUE(set->DeEquip(1, *bag));
  // The very same instance comes back, not a copy.
  EXPECT_TRUE(bag->Exist(ruby.get()));
  neck->deEquipOnly = false;
  ASSERT_TRUE(set->Equip({ruby, 1}, 1, *bag));
  neck->interactable = false;
  EXPECT_FALSE(set->DeEquip(1, *bag));
  // The slot still holds the ruby here, and the lock refuses the call before any swap is tried.
  EXPECT_FALSE(set->Equip({ruby, 1}, 1, *bag));
  EXPECT_FALSE(set->DeEquip(9, *bag));
}

TEST_F(EquipTest, EquippingIntoAnOccupiedSlotPutsThePreviousItemBackFirst) {
  auto ruby = One(Item("Ruby")), pearl = One(Item("Pearl"));
  bag->Add(ruby);
  bag->Add(pearl);
  ASSERT_TRUE(set->Equip({ruby, 1}, 1, *bag));
  bullets.clear();
  ASSERT_TRUE(set->Equip({pearl, 1}, 1, *bag));
  EXPECT_EQ(set->GetSlot(1)->item.get(), pearl.get());
  EXPECT_TRUE(bag->Exist(ruby.get()));
  // Two bullets for the old item going back, then two for the new one moving in.
  ASSERT_EQ(bullets.size(), 4u);
  EXPECT_EQ(bullets[0], "Market/MKT_Add 'Inventory' 'equipments:Body@slot:1@Ruby'");
  // Unique items are numbered from -1 downwards by position. With the ruby gone the pearl moved up
  // to -1, so the returning ruby lands behind it at -2.
  EXPECT_EQ(bullets[1],
            "Market/MKT_Dequip 'Body' '1' 'equipments:Body@slot:1@Ruby' 'inventory:Inventory@index:-2@Ruby' 1");
  EXPECT_EQ(bullets[2], "Market/MKT_Remove 'Inventory' 'inventory:Inventory@index:-1@Pearl'");
  EXPECT_EQ(bullets[3],
            "Market/MKT_Equip 'Body' '1' 'inventory:Inventory@index:-1@Pearl' 'equipments:Body@slot:1@Pearl' 1");
}

TEST_F(EquipTest, TakingOffAStackMergesIntoTheHeldStack) {
  MKT_Item* arrow = Item("Arrow", true);
  bag->Add(Stack(arrow, 5));
  // Leaves 3 arrows in the bag and 2 in the slot.
  ASSERT_TRUE(set->Equip({bag->GetItem(MKT_ItemType(arrow)), 2}, 0, *bag));
  bullets.clear();
  ASSERT_TRUE(set->DeEquip(0, *bag));
  EXPECT_EQ(bag->Count(MKT_ItemType(arrow)), 5);
  // The 2 arrows join the 3 in one stack instead of forming a second entry.
  EXPECT_EQ(bag->inventory()->countables.size(), 1u);
  EXPECT_FALSE(set->GetSlot(0)->isEquipted());
  // DeEquip fires its own bullet last, so back() finds it whatever the bag announced before. The
  // destination is the merged stack in the bag.
  EXPECT_EQ(bullets.back(),
            "Market/MKT_Dequip 'Body' '0' 'equipments:Body@slot:0@Arrow' 'inventory:Inventory@index:1@Arrow' 2");
}

TEST_F(EquipTest, GetItemRequestFor) {
  MKT_Item* arrow = Item("Arrow", true);
  auto one = Stack(arrow, 1), five = Stack(arrow, 5);
  auto ruby = One(Item("Ruby"));
  // Raised to 2 so that a stack of 1 falls short and a stack of 5 is offered as 2, which shows
  // that the request takes the minimum and not the whole stack.
  set->GetSlot(0)->minCount = 2;
  struct Case {
    const char* what;
    int slot;
    InstancePtr item;
    float count;
    bool hasItem;
  } cases[] = {
      {"stack below minCount", 0, one, 0, false},
      {"stack at least minCount", 0, five, 2, true},
      {"unique into Countable", 0, ruby, 0, false},
      {"unique into All", 1, ruby, 1, true},
      {"stack into Unique", 2, five, 0, false},
      {"stack into All", 1, five, 1, true},
      {"invalid slot", 5, ruby, 0, false},
      {"no instance", 1, nullptr, 0, false},
  };
  for (const auto& c : cases) {
    ItemRequest r = set->GetItemRequestFor(c.slot, c.item);
    EXPECT_EQ(r.count, c.count) << c.what;
    EXPECT_EQ(r.item != nullptr, c.hasItem) << c.what;
    // The request carries the instance that was passed in, not a copy.
    if (c.hasItem) { EXPECT_EQ(r.item.get(), c.item.get()) << c.what; }
  }
  EXPECT_EQ(set->GetSlot(7), nullptr);
  EXPECT_EQ(set->GetSlotId("nope"), -1);
  EXPECT_EQ(set->GetSlotId("ring"), 2);
}

TEST_F(EquipTest, BaseControllerRefuses) {
  set->equipmentController = Asset<MKT_EquipmentController>("base-eq");
  // Created before the calls so that it catches their log lines.
  LogLines log;
  auto ruby = One(Item("Ruby"));
  EXPECT_FALSE(set->CanEquip({ruby, 1}, 1, *bag));
  EXPECT_FALSE(set->Equip({ruby, 1}, 1, *bag));
  EXPECT_FALSE(set->DeEquip(1, *bag));
  EXPECT_EQ(set->GetItemRequestFor(1, ruby).item, nullptr);
  // CanEquip has no line to look for, since the base refuses there silently.
  EXPECT_TRUE(log.Has("EquipmentController : Equip function not set"));
  EXPECT_TRUE(log.Has("EquipmentController : DeEquip function not set"));
  EXPECT_TRUE(log.Has("EquipmentController : GetItemRequestFor function not set"));
}

}  // namespace
}  // namespace Loom::MKT::testing
