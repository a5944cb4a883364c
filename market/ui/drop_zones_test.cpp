/*
 * Exercises the market screens from the pointer down to the model. The tests fill the player's
 * inventory, the shop or an equipment set, then call BuildScreen, simulate drags and taps, and let
 * the screen settle before they compare entry names with what the inventory, cart or slot now
 * holds. Checking both sides matters because a drop mostly just opens a panel, and the model
 * changes when that panel acts. The first two tests need no screen: they cover the name parsing
 * and the gap arithmetic that the drags rest on.
 */
#include "market/ui/drop_zones.h"

#include "market/ui/shop_screen_fixture.h"

namespace Loom::MKT::testing {
namespace {

// The whole rest of the name after the prefix has to be a number, so "Item3a" and a bare "Item"
// give no key, and neither does the "Placeholder" gap. Negative keys must parse too, since the
// unique items in the tests below appear as "Item-1", "Item-2" and so on.
TEST(EntryNames, KeysAreParsedBackFromEntryNames) {
  struct Case {
    const char* name;
    const char* prefix;
    std::optional<int> id;
  };
  const Case cases[] = {
      {"Item3", "Item", 3},        {"Item-2", "Item", -2},      {"Product0", "Product", 0},
      {"Item0", "Item", 0},        {"Item", "Item", std::nullopt}, {"Itemx", "Item", std::nullopt},
      {"Item3a", "Item", std::nullopt}, {"Product3", "Item", std::nullopt}, {"Placeholder", "Item", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseEntryId(c.name, c.prefix), c.id) << c.name;
}

// The gap is itself one of the children, so when it sits before the child it meets, the result is
// one lower, because taking the gap out shifts that child left. With {0, 70, 140, 210}, the entry
// at 100 and the gap at 0, the first child to the right is index 2 and the answer is 1. With no
// child to the right the answer is the full size, 3 for three children, with nothing taken off.
TEST(DropIndex, GapGoesBeforeTheFirstChildToTheRight) {
  struct Case {
    const char* name;
    std::vector<float> xs;
    float entry;
    int gap;
    int want;
  };
  const Case cases[] = {
      {"left of everything", {0, 70, 140}, -10, 2, 0},
      {"between the first two, gap after them", {0, 70, 140}, 30, 2, 1},
      {"right of everything", {0, 70, 140}, 500, 0, 3},
      {"gap sits before the child it meets", {0, 70, 140, 210}, 100, 0, 1},
      {"gap is the child it meets", {0, 70, 140}, 50, 1, 1},
      {"empty list", {}, 10, -1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GapIndexFor(c.xs, c.entry, c.gap), c.want) << c.name;
}

// GoogleTest builds a new fixture object for each TEST_F, but static state such as
// MKT_Manager::ready lives outside it.
class DropZonesTest : public ShopScreenFixture {};

TEST_F(DropZonesTest, ListsShowTheModelAndTheirEmptyMarker) {
  for (const char* n : {"Scarf", "Belt"}) player->Add(One(Item(n)));
  player->Add(Stack(Coin(), 40));  // currencies are not listed
  BuildScreen();
  EXPECT_EQ(Names(invZone), (std::vector<std::string>{"Item-1", "Item-2"}));
  EXPECT_EQ(LabelText(*Entry(invZone, "Item-1"), "Name"), "Scarf");

  // One filter that hides everything leaves the empty marker.
  engine::GameObject* empty = Box("Nothing", nullptr);
  invZone->empty = empty;
  auto* hideAll = Asset<MKT_BooleanFilter>("HideAll");
  hideAll->property = "missing";
  hideAll->isTrue = false;
  // Neither SetFilter nor ClearFilters is followed by a call to Reflesh here: letting the screen
  // settle is enough for the list and its empty marker to follow.
  invZone->SetFilter(hideAll);
  Settle();
  EXPECT_TRUE(Names(invZone).empty());
  EXPECT_TRUE(empty->activeSelf());
  invZone->ClearFilters();
  Settle();
  EXPECT_EQ(Names(invZone).size(), 2u);
  EXPECT_FALSE(empty->activeSelf());
}

// A refresh reuses the entries it already has. Of the five entries at the end only the one for D4
// is new, hence a clone count of 1, and the apple stack keeps its object although its count went
// up by 3.
TEST_F(DropZonesTest, ARefreshAfterOneChangeKeepsTheOtherEntries) {
  for (const char* n : {"A1", "B2", "C3"}) player->Add(One(Item(n)));
  auto apples = Stack(Item("Apple", true), 2);
  player->Add(apples);
  BuildScreen();
  std::vector<engine::Handle<engine::GameObject>> before;
  for (std::size_t i = 0; i < 4; ++i) before.emplace_back(EntryAt(invZone, i));
  player->Add(One(Item("D4")));
  player->Increase(ItemRequest(apples, 3));
  invZone->Reflesh();
  Settle();
  EXPECT_EQ(invZone->clonedOnLastRefresh, 1);
  ASSERT_EQ(Names(invZone).size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(before[i]) << i;
  // The entry is looked up again by its old name, and an empty name stands in if the handle has
  // died, so nothing is read through a dead handle.
  engine::GameObject* stack = Entry(invZone, before[3] ? before[3]->name() : "");
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(LabelText(*stack, "Name"), "Apple");
}

TEST_F(DropZonesTest, MarketEntriesCountUniquesOfANormalProductAndDropSoldOnes) {
  MKT_Item* hat = Item("Hat");
  MKT_Item* bag = Item("Bag");
  SellNormal(*shop, hat, {Price(Coin(), 5, 2)});
  for (int i = 0; i < 3; ++i) shop->Add(One(hat));
  SellNormal(*shop, bag, {Price(Coin(), 8, 2)});
  shop->Add(One(bag));
  UniquePtr crown = One(Item("Crown"));
  SellUnique(*shop, crown, {{Coin(), 50}, {Gem(), 3}});
  BuildScreen();
  ASSERT_EQ(Names(marketZone), (std::vector<std::string>{"Product0", "Product1", "Product2"}));
  EXPECT_EQ(LabelText(*Entry(marketZone, "Product0"), "Count"), "3");
  EXPECT_TRUE(Shown(*Entry(marketZone, "Product0"), "Count"));
  EXPECT_FALSE(Shown(*Entry(marketZone, "Product1"), "Count"));  // exactly one: no count
  EXPECT_EQ(LabelText(*Entry(marketZone, "Product2"), "Count"), "*");
  EXPECT_EQ(LabelText(*Entry(marketZone, "Product2"), "PriceCount"), "50");

  // Two prices take turns every pricePeriod seconds.
  engine::GameObject* crownEntry = Entry(marketZone, "Product2");
  // The run must end between one and two periods: with two prices, a second switch at about 4 s
  // would bring 50 back.
  for (int i = 0; i < 125; ++i) Frame();  // a little over 2 s
  EXPECT_EQ(LabelText(*crownEntry, "PriceCount"), "3");

  // Once the unique item is sold, its product is not listed any more.
  auto other = AddInventory("Other");
  // The crown leaves the shop directly, without a purchase on the screen, so the explicit Reflesh
  // is what drops its entry. Product0 and Product1 keep their names because the key is the product
  // index.
  ASSERT_TRUE(shop->Transfer(ItemRequest(crown, 1), *other));
  marketZone->Reflesh();
  Settle();
  EXPECT_EQ(Names(marketZone), (std::vector<std::string>{"Product0", "Product1"}));
}

TEST_F(DropZonesTest, ReorderByDragIsSavedAndSurvivesARebuild) {
  for (const char* n : {"A1", "B2", "C3"}) player->Add(One(Item(n)));
  BuildScreen();
  engine::GameObject* first = Entry(invZone, "Item-1");
  engine::GameObject* third = Entry(invZone, "Item-3");
  // Drop A1 just right of C3's left edge: after B2, before C3... then past C3.
  engine::Vector2 from = engine::UiAutomation::ScreenCenter(*first);
  engine::Vector2 to = engine::UiAutomation::ScreenCenter(*third);
  // Ending 40 to the right of C3's centre puts the entry past C3, so the gap lands at the end of
  // the list.
  engine::UiAutomation::DragPoints(from, {to.x + 40, to.y}, 6);
  Settle();
  EXPECT_EQ(Order(*player), (std::vector<std::string>{"B2", "C3", "A1"}));
  invZone->Reflesh();
  Settle();
  // Position ids travel with their items and only their order changes. Rebuilding first shows that
  // the order comes from the inventory and not from leftover screen objects.
  EXPECT_EQ(Names(invZone), (std::vector<std::string>{"Item-2", "Item-3", "Item-1"}));
}

TEST_F(DropZonesTest, DragFromMarketToInventoryBuysAtTheDropPosition) {
  for (const char* n : {"A1", "B2"}) player->Add(One(Item(n)));
  player->Add(Stack(Coin(), 30));
  SellUnique(*shop, One(Item("Hat")), {{Coin(), 10}});
  BuildScreen();
  engine::GameObject* b2 = Entry(invZone, "Item-2");
  engine::Vector2 at = engine::UiAutomation::ScreenCenter(*b2);
  // Ending 35 left of B2's centre puts the gap between A1 and B2, which is index 1. The drop only
  // hands that index to the exchange panel; the hat is bought and inserted there when DoExchange
  // runs, and 30 - 10 leaves 20 coins.
  engine::UiAutomation::DragPoints(engine::UiAutomation::ScreenCenter(*Entry(marketZone, "Product0")),
                                   {at.x - 35, at.y}, 6);
  ASSERT_TRUE(exchange->gameObject().activeSelf());
  EXPECT_EQ(exchange->index, 1);
  EXPECT_FALSE(exchange->sell);
  exchange->DoExchange();
  Settle();
  EXPECT_EQ(Order(*player), (std::vector<std::string>{"A1", "Hat", "B2"}));
  EXPECT_EQ(player->Count(MKT_ItemType(Coin())), 20);
  EXPECT_TRUE(Names(marketZone).empty());
  EXPECT_EQ(Names(invZone).size(), 3u);
}

// The player receives 4 coins, the second figure given to Price, not the 10 before it. The hat
// product is set up with no hat in stock, so the one found in the shop afterwards is the one just
// sold.
TEST_F(DropZonesTest, DragFromInventoryToMarketOpensTheSale) {
  MKT_Item* hat = Item("Hat");
  SellNormal(*shop, hat, {Price(Coin(), 10, 4)});
  player->Add(One(hat));
  shop->Add(Stack(Coin(), 100));
  BuildScreen();
  engine::UiAutomation::Drag(*Entry(invZone, "Item-1"), marketZone->gameObject(), 6);
  ASSERT_TRUE(exchange->gameObject().activeSelf());
  EXPECT_TRUE(exchange->sell);
  exchange->DoExchange();
  Settle();
  EXPECT_EQ(player->Count(MKT_ItemType(Coin())), 4);
  EXPECT_TRUE(shop->Exist(shop->GetItemForNormalProduct(MKT_ItemType(hat)).get()));
  EXPECT_TRUE(Names(invZone).empty());
}

TEST_F(DropZonesTest, DragToTheCartThenBuyTheCart) {
  player->Add(Stack(Coin(), 25));
  SellUnique(*shop, One(Item("Hat")), {{Coin(), 10}});
  SellUnique(*shop, One(Item("Bag")), {{Coin(), 12}});
  BuildScreen();
  // With this set, the drop alone fills the cart; otherwise the test would have to confirm each
  // panel.
  addCart->_autoAdd = true;
  engine::UiAutomation::Drag(*Entry(marketZone, "Product0"), cartZone->gameObject(), 6);
  Settle();
  engine::UiAutomation::Drag(*Entry(marketZone, "Product1"), cartZone->gameObject(), 6);
  Settle();
  EXPECT_EQ(Market::GetCart(*player).size(), 2u);
  // Cart entries share one name, so a lookup by name cannot tell two lines apart.
  EXPECT_EQ(Names(cartZone), (std::vector<std::string>{"Item0", "Item0"}));
  EXPECT_EQ(Market::GetCartTotalPrice(*player, MKT_ItemType(Coin())), 22);
  cartZone->BuyCart();
  Settle();
  EXPECT_EQ(player->Count(MKT_ItemType(Coin())), 3);
  EXPECT_TRUE(Names(cartZone).empty());
  EXPECT_EQ(Names(invZone).size(), 2u);
}

TEST_F(DropZonesTest, DropsWithoutAnActionAreRefusedVisiblyAndChangeNothing) {
  player->Add(One(Item("Hat")));
  BuildScreen();
  // Emptied after the screen is built, so that a message found later must come from the drop.
  bullets.clear();
  engine::UiAutomation::Drag(*Entry(invZone, "Item-1"), cartZone->gameObject(), 6);
  Settle();
  EXPECT_TRUE(Said("MessageBoxWarning 'This item cannot go there'"));
  EXPECT_EQ(Names(invZone), (std::vector<std::string>{"Item-1"}));
  EXPECT_TRUE(Market::GetCart(*player).empty());

  // Dropped on nothing at all: it goes back.
  engine::UiAutomation::DragPoints(engine::UiAutomation::ScreenCenter(*Entry(invZone, "Item-1")), {700, 550}, 6);
  Settle();
  EXPECT_EQ(Names(invZone), (std::vector<std::string>{"Item-1"}));
  EXPECT_EQ(Order(*player), (std::vector<std::string>{"Hat"}));
}

TEST_F(DropZonesTest, DraggingBeforeTheRegistryIsReadyIsRefused) {
  player->Add(One(Item("Hat")));
  SellNormal(*shop, Item("Hat"), {Price(Coin(), 10, 4)});
  BuildScreen();
  // Turned off only after the lists are filled, since a zone that is not ready shows no entry to
  // drag. The flag is static and is put back on the last line; the checks are EXPECT and not
  // ASSERT, so a failure still reaches it.
  MKT_Manager::ready = false;
  bullets.clear();
  engine::UiAutomation::Drag(*Entry(invZone, "Item-1"), marketZone->gameObject(), 6);
  Settle();
  EXPECT_TRUE(Said("MessageBoxWarning 'The market is not ready yet'"));
  EXPECT_FALSE(exchange->gameObject().activeSelf());
  EXPECT_EQ(Names(invZone), (std::vector<std::string>{"Item-1"}));
  MKT_Manager::ready = true;
}

// Nothing calls Reflesh once the flag turns true: the zone has to notice by itself.
TEST_F(DropZonesTest, AZoneEnabledBeforeTheRegistryIsReadyRefreshesWhenItIs) {
  player->Add(One(Item("Hat")));
  MKT_Manager::ready = false;
  BuildScreen();
  EXPECT_TRUE(Names(invZone).empty());
  MKT_Manager::ready = true;
  for (int i = 0; i < 8; ++i) Frame();  // a little over 0.1 s
  Settle();
  EXPECT_EQ(Names(invZone), (std::vector<std::string>{"Item-1"}));
}

TEST_F(DropZonesTest, EquipIntoAnOccupiedSlotAndTakeOffByDrag) {
  MKT_Item* ring = Item("Ring");
  auto set = AddEquipments("Body", {Slot("Hand", MKT_SlotType::Unique)});
  UniquePtr gold = One(ring), silver = One(ring);
  player->Add(gold);
  player->Add(silver);
  BuildScreen(/*withMarket=*/false);
  engine::UiAutomation::Drag(*Entry(invZone, "Item-1"), slotZone->gameObject(), 6);
  Settle();
  EXPECT_EQ(set->GetSlot(0)->item.get(), gold.get());  // quick equip for unique items
  EXPECT_TRUE(Shown(slotZone->gameObject(), "Item"));
  // The second ring goes into the occupied slot; the first comes back.
  ASSERT_NE(EntryAt(invZone, 0), nullptr);
  // Fetched by place and not by name: with one ring in the slot, the other is the sole entry,
  // whichever id it has.
  engine::UiAutomation::Drag(*EntryAt(invZone, 0), slotZone->gameObject(), 6);
  Settle();
  EXPECT_EQ(set->GetSlot(0)->item.get(), silver.get());
  EXPECT_TRUE(player->Exist(gold.get()));
  // Take off by dragging the slot's item onto the list, in front of the gold ring.
  ASSERT_NE(EntryAt(invZone, 0), nullptr);
  engine::Vector2 at = engine::UiAutomation::ScreenCenter(*EntryAt(invZone, 0));
  // The slot's own "Item" child is what gets dragged. Ending 25 left of the gold ring's centre
  // puts silver first in the inventory, and no panel has to be confirmed.
  engine::UiAutomation::DragPoints(engine::UiAutomation::ScreenCenter(*slotZone->gameObject().Find("Item")),
                                   {at.x - 25, at.y}, 6);
  Settle();
  EXPECT_EQ(set->GetSlot(0)->item, nullptr);
  ASSERT_EQ(player->GetPositions().size(), 2u);
  EXPECT_EQ(player->GetAtPosition(player->GetPositions()[0]).get(), silver.get());
  EXPECT_FALSE(Shown(slotZone->gameObject(), "Item"));
}

// A unique hat meets a slot for countable items, so the fit is checked before the equip panel
// would open.
TEST_F(DropZonesTest, ASlotThatRefusesTheItemOpensNothingButRefreshes) {
  auto set = AddEquipments("Body", {Slot("Hand", MKT_SlotType::Countable)});
  player->Add(One(Item("Hat")));
  BuildScreen(false);
  bullets.clear();
  engine::UiAutomation::Drag(*Entry(invZone, "Item-1"), slotZone->gameObject(), 6);
  Settle();
  EXPECT_FALSE(equip->gameObject().activeSelf());
  EXPECT_TRUE(Said("MessageBoxWarning 'This item does not fit the slot'"));
  EXPECT_EQ(set->GetSlot(0)->item, nullptr);
  EXPECT_EQ(Names(invZone), (std::vector<std::string>{"Item-1"}));  // rebuilt from the model
}

TEST_F(DropZonesTest, ASlotNamingNoSetIsLoggedAndRefused) {
  player->Add(One(Item("Hat")));
  BuildScreen(false);
  LogLines log;
  bullets.clear();
  // Renamed after the screen is built and the log capture has begun, so the lookup under the new
  // name fails at the drop.
  slotZone->equipmentName = "Nowhere";
  engine::UiAutomation::Drag(*Entry(invZone, "Item-1"), slotZone->gameObject(), 6);
  Settle();
  EXPECT_TRUE(log.Has("Nowhere Equipment not found"));
  EXPECT_TRUE(Said("MessageBoxError 'No such equipment slot'"));
  EXPECT_EQ(Names(invZone), (std::vector<std::string>{"Item-1"}));
}

TEST_F(DropZonesTest, TapOffersTheActionThatFitsTheScreen) {
  player->Add(One(Item("Hat")));
  SellNormal(*shop, Item("Hat"), {Price(Coin(), 10, 4)});
  UniquePtr bag = One(Item("Bag"));
  SellUnique(*shop, bag, {{Coin(), 9}});
  BuildScreen();
  engine::UiAutomation::Click(*Entry(invZone, "Item-1"));
  EXPECT_TRUE(info->gameObject().activeSelf());
  EXPECT_EQ(LabelText(info->gameObject(), "Function/Text"), "Sell");

  // The option takes effect on the next tap, without a rebuild of the list.
  marketZone->addToCartEnabled = true;
  player->Add(Stack(Coin(), 20));
  engine::UiAutomation::Click(*Entry(marketZone, "Product1"));
  EXPECT_EQ(LabelText(info->gameObject(), "Function/Text"), "Add To Cart");
  // The coins must already be in the inventory, because the payment names the player's own stack,
  // 9 being the bag's price. The marker and the changed button text are checked after a refresh.
  shop->AddToCart(ItemRequest(bag, 1), *player, ItemRequest(player->GetItem(MKT_ItemType(Coin())), 9));
  marketZone->Reflesh();
  Settle();
  EXPECT_TRUE(Shown(*Entry(marketZone, "Product1"), "inCart"));
  engine::UiAutomation::Click(*Entry(marketZone, "Product1"));
  EXPECT_EQ(LabelText(info->gameObject(), "Function/Text"), "Remove From Cart");
  // Runs the panel's current action, here the removal, which is why the cart ends up empty.
  info->AutoClick(true);
  EXPECT_TRUE(Market::GetCart(*player).empty());
}

}  // namespace
}  // namespace Loom::MKT::testing
