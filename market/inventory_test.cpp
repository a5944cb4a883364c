/*
 * Exercises the container operations and the standard transfer rules through what a caller can
 * observe: contents, returned pointers, and the text and order of the bullets. Most tests build
 * containers from the fixture, clear the recorded bullets where setup would disturb the counts,
 * then act and compare. The last test covers the number format that the bullets use.
 */
#include <gtest/gtest.h>

#include "market/market_test_fixture.h"
#include "market/number_text.h"

namespace Loom::MKT::testing {
namespace {

using Inv = MarketFixture;

TEST_F(Inv, AddingAStackMergesIntoTheHeldStackAndFiresAddThenIncrease) {
  auto inv = AddInventory("Inventory");
  MKT_Item* apple = Item("Apple", true);
  auto held = Stack(apple, 3);
  inv->Add(held);
  bullets.clear();
  auto extra = Stack(apple, 5);
  // Read before the call; the extra stack never enters a container, so both bullets carry this
  // same path.
  const std::string extraPath = MKT_Manager::GetItemPath(extra);
  auto result = inv->Add(extra);
  EXPECT_EQ(result.get(), held.get());
  ASSERT_EQ(inv->inventory()->countables.size(), 1u);
  EXPECT_EQ(held->count, 8);
  ASSERT_EQ(bullets.size(), 2u);
  EXPECT_EQ(bullets[0], "Market/MKT_Add 'Inventory' '" + extraPath + "'");
  EXPECT_EQ(bullets[1], "Market/MKT_Increase 'Inventory' '" + extraPath + "' 5");
  EXPECT_EQ(extraPath.rfind("null:", 0), 0u);
}

// The new stack takes its amount from the request and is a separate object from the one the
// request names.
TEST_F(Inv, IncreasingAnAbsentTypeCreatesANewStackAndFiresIncreaseThenAdd) {
  auto inv = AddInventory("Inventory");
  auto req = Stack(Item("Apple", true), 2.5f);
  auto made = inv->Increase(ItemRequest(req, 2.5f));
  ASSERT_TRUE(made);
  EXPECT_NE(made.get(), req.get());
  EXPECT_FLOAT_EQ(AsCountable(made)->count, 2.5f);
  ASSERT_EQ(bullets.size(), 2u);
  EXPECT_EQ(bullets[0].rfind("Market/MKT_Increase 'Inventory' 'null:", 0), 0u);
  EXPECT_TRUE(bullets[0].ends_with("@null:null@Apple' 2.5"));
  EXPECT_EQ(bullets[1].rfind("Market/MKT_Add 'Inventory' 'null:", 0), 0u);
  EXPECT_EQ(MKT_Manager::GetItemPath(made), "inventory:Inventory@index:1@Apple");
}

// One row of the table below; left is checked only when the stack stays.
struct DecreaseCase {
  const char* item;
  bool currency;
  float held, take;
  bool removed;
  float left;
};

TEST_F(Inv, DecreasingToZeroOrBelowRemovesPlainStacksButKeepsCurrencies) {
  const DecreaseCase cases[] = {
      {"Apple", false, 4, 4, true, 0},
      {"TCoin", true, 4, 4, false, 0},
      {"TCoin", true, 4, 6, false, -2},
      {"Apple", false, 4, 6, false, -2},  // counts differ: subtracted, not checked
      {"Apple", false, 4, 1.5f, false, 2.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + FormatNumber(c.held) + "-" + FormatNumber(c.take));
    // Every row starts from an empty container of the same name.
    Db().MKT_inventories.clear();
    auto inv = AddInventory("Inventory");
    MKT_Item* d = Item(c.item, true, c.currency);
    inv->Add(Stack(d, c.held));
    bullets.clear();
    // The stack in the request has a count of 1 throughout, which shows that the amount comes from
    // the request and not from that stack.
    inv->Decrease(ItemRequest(Stack(d, 1), c.take));
    EXPECT_EQ(inv->inventory()->countables.empty(), c.removed);
    if (!c.removed) { EXPECT_FLOAT_EQ(inv->inventory()->countables[0]->count, c.left); }
    ASSERT_GE(bullets.size(), 1u);
    EXPECT_EQ(bullets[0].rfind("Market/MKT_Decrease 'Inventory' ", 0), 0u);
    // The second bullet comes from Remove, which Decrease calls only when the stack goes away.
    EXPECT_EQ(bullets.size(), c.removed ? 2u : 1u);
    if (c.removed) { EXPECT_EQ(bullets[1].rfind("Market/MKT_Remove 'Inventory' ", 0), 0u); }
  }
}

TEST_F(Inv, TheSameUniqueInstanceIsStoredOnceButEachAddFires) {
  auto inv = AddInventory("Inventory");
  auto dress = One(Item("Dress"));
  inv->Add(dress);
  inv->Add(dress);
  EXPECT_EQ(inv->inventory()->uniques.size(), 1u);
  EXPECT_EQ(bullets.size(), 2u);
  // The path is worked out when the bullet fires. By the second Add the dress is already held, so
  // the path names its place in the container.
  EXPECT_EQ(bullets[1], "Market/MKT_Add 'Inventory' 'inventory:Inventory@index:-1@Dress'");
}

TEST_F(Inv, TwoStacksOfOneTypeCountTogetherButOperationsActOnTheFirst) {
  auto inv = AddInventory("Inventory");
  MKT_Item* apple = Item("Apple", true);
  auto a = Stack(apple, 2), b = Stack(apple, 3);
  // Two stacks of one type have to be assigned directly, because Add would merge them. This also
  // bypasses the append calls, so the indexes must notice the change by themselves.
  inv->inventory()->countables = {a, b};  // assembled from outside
  MKT_ItemType t(apple);
  EXPECT_EQ(inv->Count(t), 5);
  EXPECT_EQ(inv->GetItem(t).get(), a.get());
  inv->Increase(ItemRequest(Stack(apple, 1), 1));
  EXPECT_EQ(a->count, 3);
  EXPECT_EQ(b->count, 3);
  // The argument's count of 1 does not matter: the whole first stack, 3 by now, is taken out.
  EXPECT_EQ(inv->Remove(Stack(apple, 1)).get(), a.get());
  EXPECT_EQ(inv->inventory()->countables.size(), 1u);
  // The second stack moved from index 1 to 0 when the first went, so its path must say 1 and not
  // 2.
  EXPECT_EQ(MKT_Manager::GetItemPath(b), "inventory:Inventory@index:1@Apple");
}

TEST_F(Inv, RemovingOrDecreasingAnAbsentTypeChangesNothingButStillFires) {
  auto inv = AddInventory("Inventory");
  EXPECT_EQ(inv->Remove(Stack(Item("Apple", true), 1)), nullptr);
  EXPECT_EQ(inv->Decrease(ItemRequest(Stack(Item("Apple", true), 1), 1)), nullptr);
  EXPECT_EQ(bullets.size(), 2u);
  EXPECT_EQ(inv->Add(nullptr), nullptr);
  // Even a null item fires, with null in each part of the path.
  EXPECT_EQ(bullets.back(), "Market/MKT_Add 'Inventory' 'null:null@null:null@null'");
}

TEST_F(Inv, PositionsLeaveCurrenciesOutAndSetPositionMovesOneId) {
  auto inv = AddInventory("Inventory");
  inv->Add(Stack(Item("Apple", true), 1));
  inv->Add(Stack(Coin(), 10));
  inv->Add(One(Item("Dress")));
  inv->Add(One(Item("Hat")));
  // The ids are 1 for the apples, 2 for the coins, -1 for the dress and -2 for the hat; the coins
  // are left out.
  EXPECT_EQ(inv->GetPositions(), (std::vector<int>{-1, -2, 1}));
  EXPECT_EQ(Db().inventoryPositions["Inventory"], (std::vector<int>{-1, -2, 1}));
  EXPECT_EQ(inv->GetPositionsAll(), (std::vector<int>{-1, -2, 1, 2}));
  inv->SetPosition(1, 0);
  EXPECT_EQ(inv->GetPositions(), (std::vector<int>{1, -1, -2}));
  Db().inventoryPositions["Inventory"] = {-1, -2, 1};
  // Taking -1 out leaves two ids, so index 5 is past the end and -1 is appended.
  inv->SetPosition(-1, 5);
  EXPECT_EQ(inv->GetPositions(), (std::vector<int>{-2, 1, -1}));
}

TEST_F(Inv, StoredOrdersAreRepaired) {
  auto inv = AddInventory("Inventory");
  inv->Add(Stack(Item("Apple", true), 1));
  inv->Add(One(Item("Dress")));
  // The container holds ids 1 and -1 only. The rows cover zero, duplicates, ids beyond the
  // contents, an empty order and the extremes of int; ids that survive keep their order and
  // missing ones follow.
  struct Case {
    std::vector<int> stored, expected;
  } cases[] = {
      {{0, 1, 1, -1, 7, -9}, {1, -1}},
      {{}, {-1, 1}},
      {{-1, -1, 0}, {-1, 1}},
      {{2147483647, -2147483647 - 1, 1}, {1, -1}},
  };
  for (const auto& c : cases) {
    Db().inventoryPositions["Inventory"] = c.stored;
    EXPECT_EQ(inv->GetPositions(), c.expected);
  }
  EXPECT_EQ(inv->GetAtPosition(0), nullptr);
  // The lowest int cannot be negated as an int, so this checks the wider arithmetic in
  // GetAtPosition.
  EXPECT_EQ(inv->GetAtPosition(-2147483647 - 1), nullptr);
  EXPECT_EQ(inv->GetAtPosition(2), nullptr);
}

TEST_F(Inv, StandardTransferRefusals) {
  auto a = AddInventory("A");
  auto b = AddInventory("B");
  MKT_Item* apple = Item("Apple", true);
  a->Add(Stack(apple, 3));
  bullets.clear();
  // Zero, a negative amount and one more than the 3 held.
  for (float n : {0.0f, -1.0f, 4.0f}) {
    EXPECT_FALSE(a->Transfer(ItemRequest(Stack(apple, 1), n), *b)) << n;
  }
  EXPECT_TRUE(bullets.empty());
  // black list
  auto* list = Asset<MKT_AbstractInventory>("NoApples");
  list->setTypes({"Apple"});
  StandardInventoryController()->notTransferBlackList = {list};
  EXPECT_FALSE(a->Transfer(ItemRequest(Stack(apple, 1), 1), *b));
  StandardInventoryController()->notTransferBlackList.clear();
  // same controller only
  auto* other = Asset<MKT_StandartInventoryController>("other");
  // Both priorities are equal, so the source's standard controller still decides, and its flag
  // makes it refuse the foreign controller.
  b->inventoryController = other;
  StandardInventoryController()->transferWithSameControllerOnly = true;
  EXPECT_FALSE(a->Transfer(ItemRequest(Stack(apple, 1), 1), *b));
  StandardInventoryController()->transferWithSameControllerOnly = false;
  // With both restrictions lifted the same pair succeeds, so the refusals above came from the
  // rules and not from the setup. Half of the 3 moves, leaving 1.5 on each side.
  EXPECT_TRUE(a->Transfer(ItemRequest(Stack(apple, 1), 1.5f), *b));
  EXPECT_FLOAT_EQ(a->Count(MKT_ItemType(apple)), 1.5f);
  EXPECT_FLOAT_EQ(b->Count(MKT_ItemType(apple)), 1.5f);
}

TEST_F(Inv, StandardTransferEventOrder) {
  auto a = AddInventory("A");
  auto b = AddInventory("B");
  MKT_Item* apple = Item("Apple", true);
  a->Add(Stack(apple, 3));
  bullets.clear();
  // The request names A's own stack, which is why the bullets fired on B carry a path in A.
  ASSERT_TRUE(a->Transfer(ItemRequest(a->GetItem(MKT_ItemType(apple)), 2), *b));
  ASSERT_EQ(bullets.size(), 4u);
  EXPECT_EQ(bullets[0], "Market/MKT_Increase 'B' 'inventory:A@index:1@Apple' 2");
  // B had no apples, so Increase made a stack and passed it to Add. That stack is in no container
  // yet when the bullet fires.
  EXPECT_EQ(bullets[1].rfind("Market/MKT_Add 'B' 'null:", 0), 0u);
  EXPECT_EQ(bullets[2], "Market/MKT_Transfer 'inventory:A@index:1@Apple' 'inventory:B@index:1@Apple' 2");
  // One apple remains, so no Remove follows; moving all 3 would fire a fifth bullet.
  EXPECT_EQ(bullets[3], "Market/MKT_Decrease 'A' 'inventory:A@index:1@Apple' 2");
}

TEST_F(Inv, TransferOfAUniqueMovesTheVeryInstance) {
  auto a = AddInventory("A");
  auto b = AddInventory("B");
  auto dress = One(Item("Dress"));
  a->Add(dress);
  bullets.clear();
  ASSERT_TRUE(a->Transfer(ItemRequest(dress, 1), *b));
  EXPECT_FALSE(a->Exist(dress.get()));
  EXPECT_TRUE(b->Exist(dress.get()));
  // For a unique item the transfer bullet comes last, after the add and the remove, while for a
  // stack it comes before the decrease.
  EXPECT_EQ(bullets.back(), "Market/MKT_Transfer 'inventory:A@index:-1@Dress' 'inventory:B@index:-1@Dress' 1");
}

TEST_F(Inv, BaseControllerRefusesAndSaysSo) {
  auto* base = Asset<MKT_InventoryController>("base");
  auto a = AddInventory("A", base);
  auto b = AddInventory("B", base);
  LogLines log;
  // A does not hold this dress, but the base controller refuses without looking at the request.
  EXPECT_FALSE(a->Transfer(ItemRequest(One(Item("Dress")), 1), *b));
  EXPECT_TRUE(log.Has("InventoryController : Transfer function not set"));
}

// The source's base controller would refuse on a tie at 0. Raising the destination's to 1 hands it
// the decision, so success proves who decided.
TEST_F(Inv, HigherPriorityDestinationControllerDecides) {
  auto* base = Asset<MKT_InventoryController>("base2");
  auto a = AddInventory("A", base);
  auto b = AddInventory("B");
  StandardInventoryController()->controllerPriorityLevel = 1;
  auto dress = One(Item("Dress"));
  a->Add(dress);
  EXPECT_TRUE(a->Transfer(ItemRequest(dress, 1), *b));
  StandardInventoryController()->controllerPriorityLevel = 0;
}

// Whole values carry no decimal point, negative zero loses its sign, 0.1f prints in its short form
// and a very large value switches to an exponent.
TEST(NumberText, GeneralForm) {
  struct {
    float v;
    const char* s;
  } cases[] = {{5, "5"}, {2.5f, "2.5"}, {-2, "-2"}, {0, "0"}, {-0.0f, "0"}, {0.1f, "0.1"}, {100000, "100000"}, {1e20f, "1E+20"}};
  for (auto c : cases) EXPECT_EQ(FormatNumber(c.v), c.s);
}

}  // namespace
}  // namespace Loom::MKT::testing
