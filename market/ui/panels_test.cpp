/*
 * Exercises the confirming panels through a real market, inventories and equipment set built by
 * the fixture. A test stocks the inventories, opens a panel with one of the fixture's open
 * helpers, changes the count or the price, and runs the operation by calling the panel method
 * directly. It then checks the visible labels, the item counts left on both sides and the messages
 * collected in bullets. That list keeps growing during a test, so the tests clear it just before
 * the step whose messages they compare.
 */
#include "market/ui/panels.h"

#include "market/ui/market_ui_fixture.h"

namespace Loom::MKT::testing {
namespace {

class PanelsTest : public MarketUiFixture {
 protected:
  // Assigns each shared member anew, so a test may call TearDown and SetUp itself to start a
  // further case with fresh inventories.
  void SetUp() override {
    MarketUiFixture::SetUp();
    player = AddInventory("Inventory");
    shop = AddMarket("Market");
    apple = Item("Apple", true);
  }
  // A stack product priced 10 coins a piece (5 back), with `stock` apples in the market.
  MKT_ExchangePanel* OpenBuy(float stock, float coins, std::vector<PricePtr> prices = {}) {
    // An empty list means the default single price, so a test names prices only when it needs
    // several currencies or a missing price.
    if (prices.empty()) prices = {Price(Coin(), 10, 5)};
    auto product = SellNormal(*shop, apple, prices);
    shop->Add(Stack(apple, stock));
    // With zero coins the player gets no coin stack at all, rather than a stack of zero.
    if (coins > 0) player->Add(Stack(Coin(), coins));
    auto* panel = CountPanel<MKT_ExchangePanel>("Exchange");
    OpenExchange(panel, shop, player, product, nullptr, false, 0);
    return panel;
  }
  std::string Count(MKT_CountPanel* p) { return p->countInput()->text(); }
  std::shared_ptr<InventoryDefault> player;
  std::shared_ptr<Market> shop;
  MKT_Item* apple = nullptr;
};

TEST_F(PanelsTest, TotalPriceFollowsTheCountAndAcceptNeedsMoneyAndStock) {
  struct Case {
    const char* name;
    float stock, coins;
    bool accept;
  };
  // Three apples at 10 coins cost 30, so 30 coins are just enough and 29 are not. The last case
  // takes the whole stock of three, which is still allowed.
  const Case cases[] = {
      {"enough coins and stock", 5, 30, true},
      {"one coin short", 5, 29, false},
      {"exactly three in stock", 3, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp once before the body. Tearing down first keeps the calls
    // paired and stops coins and apples of one case from adding to the next.
    TearDown();
    SetUp();
    MKT_ExchangePanel* panel = OpenBuy(c.stock, c.coins);
    ASSERT_TRUE(panel->gameObject().activeSelf());
    panel->Set("3");
    EXPECT_EQ(LabelText(panel->gameObject(), "Body/InputPrice/Text"), "30");
    EXPECT_EQ(Shown(panel->gameObject(), "Accept"), c.accept);
    EXPECT_EQ(LabelText(panel->gameObject(), "Header/Text"), "BUY");
    EXPECT_FALSE(Shown(panel->gameObject(), "Body/InputPrice/Next"));  // one price only
  }
}

TEST_F(PanelsTest, SliderAndCountInputStayInStep) {
  MKT_ExchangePanel* panel = OpenBuy(10, 100);
  engine::Slider* slider = panel->slider();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->minValue(), 1);
  EXPECT_EQ(slider->maxValue(), 10);
  EXPECT_EQ(Count(panel), "1");  // opens at the minimum

  struct Case {
    float slider;
    const char* count;
  };
  // The two halves tell rounding to the even neighbour from rounding up: 2.5 gives 2, where
  // rounding up would give 3, while 3.5 gives 4 either way. The slider itself must also snap to
  // the whole number, and the total follows, so 3.5 ends as 4 and "40".
  for (Case c : {Case{2.5f, "2"}, Case{3.5f, "4"}, Case{6.2f, "6"}}) {
    panel->OnSliderUpdate(c.slider);
    EXPECT_EQ(Count(panel), c.count) << c.slider;
    EXPECT_EQ(slider->value(), std::stof(c.count));
    EXPECT_EQ(LabelText(panel->gameObject(), "Body/InputPrice/Text"), std::to_string(std::stoi(c.count) * 10));
  }
  // Typing moves the slider, which writes the count back.
  panel->countInput()->SetText("7");
  EXPECT_EQ(slider->value(), 7);
  EXPECT_EQ(LabelText(panel->gameObject(), "Body/InputPrice/Text"), "70");
}

TEST_F(PanelsTest, TypedCountsAreKeptWithinTheLimits) {
  MKT_ExchangePanel* panel = OpenBuy(4, 100);
  struct Case {
    const char* typed;
    const char* count;
    bool warned;
  };
  // The limits here are 1 and the stock of 4; the 100 coins would pay for ten. Numbers outside the
  // range are moved to the nearer limit silently, while text that is no number falls back to the
  // minimum with a warning.
  const Case cases[] = {
      {"0", "1", false}, {"-3", "1", false}, {"99", "4", false}, {"3", "3", false}, {"abc", "1", true},
  };
  for (const Case& c : cases) {
    bullets.clear();
    panel->countInput()->SetText(c.typed);
    EXPECT_EQ(Count(panel), c.count) << c.typed;
    bool warned = false;
    // rfind with position 0 matches only at the start of the string, so this asks whether the
    // message begins with the warning's name.
    for (const auto& b : bullets) warned = warned || b.rfind("MessageBoxWarning", 0) == 0;
    EXPECT_EQ(warned, c.warned) << c.typed;
  }
  // The last case left the count at 1, so one step up gives 2.
  panel->Increase();
  EXPECT_EQ(Count(panel), "2");
  panel->SetMax();
  EXPECT_EQ(Count(panel), "4");
  panel->Increase();
  EXPECT_EQ(Count(panel), "4");  // never above the stock
}

TEST_F(PanelsTest, PriceSwitchWrapsAroundAndChangesTheCurrency) {
  MKT_ExchangePanel* panel = OpenBuy(5, 100, {Price(Coin(), 10, 5), Price(Gem(), 2, 1), Price(Coin(), 7, 3)});
  EXPECT_TRUE(Shown(panel->gameObject(), "Body/InputPrice/Next"));
  panel->Set("2");
  // Stepping back from index 0 wraps to the last price, index 2, and the count of 2 is kept: 2 x 7
  // = 14.
  panel->PriceBack();
  EXPECT_EQ(panel->priceIndex, 2);
  EXPECT_EQ(LabelText(panel->gameObject(), "Body/InputPrice/Text"), "14");
  // The first step wraps from 2 to 0 and the second reaches 1, where two apples cost 2 x 2 = 4
  // gems.
  panel->PriceNext();
  panel->PriceNext();
  EXPECT_EQ(panel->priceIndex, 1);
  EXPECT_EQ(LabelText(panel->gameObject(), "Body/InputPrice/Text"), "4");
  EXPECT_EQ(LabelText(panel->gameObject(), "Body/Price/Name"), "TGem");
  EXPECT_FALSE(Shown(panel->gameObject(), "Accept"));  // no gems
}

TEST_F(PanelsTest, BuyingPaysTheTotalAndClosesWithARefresh) {
  MKT_ExchangePanel* panel = OpenBuy(5, 50);
  panel->Set("3");
  panel->DoExchange();
  // Three apples at 10 take 30 of the 50 coins, leaving 20, and the stock drops from 5 to 2.
  EXPECT_EQ(player->Count(MKT_ItemType(apple)), 3);
  EXPECT_EQ(player->Count(MKT_ItemType(Coin())), 20);
  EXPECT_EQ(shop->Count(MKT_ItemType(apple)), 2);
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_EQ(panel->market, nullptr);
}

TEST_F(PanelsTest, ABoughtUniqueStandsAtTheDropPosition) {
  MKT_Item* hat = Item("Hat");
  for (const char* n : {"Scarf", "Belt", "Ring"}) player->Add(One(Item(n)));
  player->Add(Stack(Coin(), 100));
  auto product = SellUnique(*shop, One(hat), {{Coin(), 10}});
  auto* panel = CountPanel<MKT_ExchangePanel>("Exchange");
  // The last argument is the drop index: 1 puts the hat after the scarf and moves belt and ring
  // back by one.
  OpenExchange(panel, shop, player, product, nullptr, false, 1);
  EXPECT_FALSE(Shown(panel->gameObject(), "Body/Input"));  // one of a kind: no count
  panel->DoExchange();
  std::vector<std::string> order;
  for (int id : player->GetPositions()) order.push_back(player->GetAtPosition(id)->TypeName());
  EXPECT_EQ(order, (std::vector<std::string>{"Scarf", "Hat", "Belt", "Ring"}));
}

TEST_F(PanelsTest, RefusalsSayWhyAndChangeNothing) {
  // No price in the chosen currency.
  MKT_ExchangePanel* panel = OpenBuy(5, 100, {Price(Coin(), 10, 5), Price(Gem(), -1, 1)});
  // Moves to the gem price, whose buying amount of -1 counts as no price although its selling
  // amount is 1.
  panel->PriceNext();
  EXPECT_FALSE(Shown(panel->gameObject(), "Accept"));
  bullets.clear();
  // Called although the accept button is hidden, because the operation has to refuse by itself and
  // leave apples and coins untouched.
  panel->DoExchange();
  ASSERT_FALSE(bullets.empty());
  EXPECT_EQ(bullets.back(), "MessageBoxWarning 'No price in this currency'");
  EXPECT_EQ(player->Count(MKT_ItemType(apple)), 0);
  EXPECT_EQ(player->Count(MKT_ItemType(Coin())), 100);

  // A product without any price at all.
  auto bare = SellNormal(*shop, Item("Pear", true), {});
  bullets.clear();
  OpenExchange(panel, shop, player, bare, nullptr, false, 0);
  EXPECT_EQ(bullets, (std::vector<std::string>{"MessageBoxError 'Exchange panel : null product or item'"}));
  EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(PanelsTest, SellingAnItemAnotherScreenTookAwayIsRefused) {
  MKT_Item* hat = Item("Hat");
  SellNormal(*shop, hat, {Price(Coin(), 10, 4)});
  UniquePtr mine = One(hat);
  player->Add(mine);
  auto* panel = CountPanel<MKT_ExchangePanel>("Exchange");
  // Selling passes the item and no product; the total of 4, the selling amount, shows that the
  // product is found from the item.
  OpenExchange(panel, shop, player, nullptr, mine, true, 0);
  EXPECT_EQ(LabelText(panel->gameObject(), "Header/Text"), "SELL");
  EXPECT_EQ(LabelText(panel->gameObject(), "Body/InputPrice/Text"), "4");
  auto other = AddInventory("Other");
  // The hat leaves the player while the panel is still open, so the confirm must check ownership
  // again instead of relying on what it saw when opening.
  ASSERT_TRUE(player->Transfer(ItemRequest(mine, 1), *other));
  bullets.clear();
  panel->DoExchange();
  EXPECT_EQ(bullets, (std::vector<std::string>{"MessageBoxError 'The item is no longer in the inventory'"}));
  EXPECT_TRUE(other->Exist(mine.get()));
  EXPECT_EQ(other->Count(MKT_ItemType(Coin())), 0);
}

TEST_F(PanelsTest, TransferMovesUniquesAtOnceAndStacksByCount) {
  auto other = AddInventory("Other");
  UniquePtr hat = One(Item("Hat"));
  player->Add(hat);
  player->Add(Stack(apple, 6));
  auto* panel = CountPanel<MKT_TransferPanel>("Transfer");
  OpenTransfer(panel, player, other, hat, 0);
  EXPECT_TRUE(other->Exist(hat.get()));  // quick transfer for unique items
  EXPECT_FALSE(panel->gameObject().activeSelf());

  OpenTransfer(panel, player, other, player->GetItem(MKT_ItemType(apple)), 0);
  // Unlike buying, which opens at the minimum, a transfer opens at the maximum.
  EXPECT_EQ(Count(panel), "6");  // the whole stack is offered
  panel->countInput()->SetText("4");
  panel->DoTransfer();
  EXPECT_EQ(other->Count(MKT_ItemType(apple)), 4);
  EXPECT_EQ(player->Count(MKT_ItemType(apple)), 2);
}

TEST_F(PanelsTest, EquipPanelMovesOnToTheNextFittingItem) {
  MKT_Item* ring = Item("Ring");
  MKT_Item* hat = Item("Hat");
  auto set = AddEquipments("Body", {Slot("Hand", MKT_SlotType::Unique)});
  auto* whiteList = Asset<MKT_AbstractInventory>("Rings");
  // The slot accepts only what its white list holds, here the ring.
  whiteList->items = {ring};
  set->equipments->slots[0]->whiteLists = {whiteList};
  player->Add(One(hat));
  UniquePtr r = One(ring);
  player->Add(r);
  auto* panel = CountPanel<MKT_EquipPanel>("Equip");
  // Turned off so that the panel stays open with its choice until Equip is called.
  panel->quickEquipForUniques = false;
  OpenEquip(panel, player, set, 0, 0);  // index 0 is the hat, which does not fit
  EXPECT_EQ(panel->item.get(), r.get());
  EXPECT_EQ(LabelText(panel->gameObject(), "Body/Item/Name"), "Ring");
  panel->Equip();
  EXPECT_EQ(set->GetSlot(0)->item.get(), r.get());
}

TEST_F(PanelsTest, InfoPanelOffersOneActionThatHidesIt) {
  engine::GameObject* root = Box("Info", nullptr);
  auto* info = root->AddComponent<MKT_ItemInfoPanel>();
  ButtonAtPath("Function", root);
  Label("Function/Text", root);
  engine::GameObject* list = Box("List", root);
  info->list = list;
  Label("Name", list)->AddComponent<ItemInfo_NameHeader>();
  Label("Description", list)->AddComponent<ItemInfo_Description>();
  UniquePtr plain = One(Item("Hat"));
  UniquePtr told = std::make_shared<MKT_ItemUnique>(Item("Hat"));
  told->SetValue("description", "A warm hat");
  told->SetValue("name", "Winter hat");

  // Without an action set the button stays hidden, and an item without a description hides that
  // label instead of showing it empty.
  info->Show(plain);
  EXPECT_FALSE(Shown(*root, "Function"));
  EXPECT_FALSE(Shown(*list, "Description"));
  info->Show(told);
  EXPECT_TRUE(Shown(*list, "Description"));
  EXPECT_EQ(LabelText(*list, "Description"), "A warm hat");
  // The name value set on the instance wins over the name of its type, "Hat".
  EXPECT_EQ(LabelText(*list, "Name"), "Winter hat");
  int ran = 0;
  info->SetFunction("Sell", [&] { ++ran; });
  EXPECT_EQ(LabelText(*root, "Function/Text"), "Sell");
  info->AutoClick(true);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(root->activeSelf());
}

}  // namespace
}  // namespace Loom::MKT::testing
