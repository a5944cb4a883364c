/*
 * Tests the two menus, the whole-set widget and the small item widgets on a shop scene built by
 * ShopScreenFixture. A test first stocks the shop and the player's inventory, then builds the
 * screen or the objects it needs, calls Reflesh or broadcasts an item, and reads the result back
 * from labels, child names and active flags. The menu tests need GiveLists after BuildScreen,
 * because it hangs lists and templates on menus that must already exist.
 */
#include "market/ui/menus.h"

#include "market/ui/shop_screen_fixture.h"

namespace Loom::MKT::testing {
namespace {

// Adds to the shop fixture what the menu tests share: lists and row templates for either menu
// type, and a way to read which rows a list shows.
class MenusTest : public ShopScreenFixture {
 protected:
  // Currency and virtual-goods lists with their hidden templates, as the shop scene has them.
  template <class M>
  void GiveLists(M* menu) {
    engine::GameObject* root = &menu->gameObject();
    Label("Header", root);
    menu->currencyList = Box("Currencies", root);
    menu->virtualList = Box("Virtuals", root);
    menu->currencyPrototype = Template("CurrencyTemplate");
    menu->virtualPrototype = Template("VirtualTemplate");
    // The count label sits on the template, so a row made from it can show its stack's amount; the
    // "70" checked below is read from such a label.
    engine::GameObject* count = Label("Count", menu->currencyPrototype.get());
    count->AddComponent<ItemInfo_Count>();
  }
  std::vector<std::string> Shown(engine::GameObject* list) {
    std::vector<std::string> out;
    // Inactive children and rows already marked for destruction are skipped, so leftovers of an
    // earlier refresh do not count as shown.
    for (const auto& c : list->children())
      if (c->activeSelf() && !c->IsBeingDestroyed()) out.push_back(c->name());
    return out;
  }
};

TEST_F(MenusTest, MenusListCurrenciesAndVirtualGoodsApart) {
  MKT_Item* pass = Item("VipPass", false, true);
  shop->Add(Stack(Coin(), 70));
  shop->Add(Stack(Item("Apple", true), 3));  // an ordinary stack: the product lists show it
  shop->Add(One(pass));
  player->Add(Stack(Gem(), 4));
  BuildScreen();
  GiveLists(marketMenu);
  GiveLists(invMenu);
  marketMenu->Reflesh();
  invMenu->Reflesh();
  Settle();
  // The shop also holds apples, yet neither list names them: an ordinary stack is no currency and
  // no virtual good.
  EXPECT_EQ(Shown(marketMenu->currencyList.get()), (std::vector<std::string>{"Currency_TCoin"}));
  EXPECT_EQ(Shown(marketMenu->virtualList.get()), (std::vector<std::string>{"Virtual_VipPass"}));
  EXPECT_EQ(LabelText(*marketMenu->currencyList->child(0), "Count"), "70");
  EXPECT_EQ(LabelText(marketMenu->gameObject(), "Header"), "Market");
  EXPECT_EQ(Shown(invMenu->currencyList.get()), (std::vector<std::string>{"Currency_TGem"}));
  EXPECT_EQ(LabelText(invMenu->gameObject(), "Header"), "Inventory");
}

TEST_F(MenusTest, AMissingMarketIsLogged) {
  BuildScreen();
  LogLines log;
  marketMenu->market_name = "Nowhere";
  marketMenu->Reflesh();
  EXPECT_TRUE(log.Has("Nowhere Market not found"));
}

TEST_F(MenusTest, WholeSetCountsOwnedItemsPricesTheRestAndTogglesTheCart) {
  std::vector<MKT_Item*> set;
  for (const char* n : {"S1", "S2", "S3", "S4", "S5"}) set.push_back(Item(n));
  // Two owned items plus the sold-out S3 make the 3 of "3/5", so a piece that can no longer be
  // bought counts as done.
  player->Add(One(set[0]));  // owned
  player->Add(One(set[1]));  // owned
  // set[2] sold out: the market no longer holds it
  SellUnique(*shop, One(set[3]), {{Coin(), 7}});
  SellUnique(*shop, One(set[4]), {{Coin(), 5}, {Gem(), 1}});
  player->Add(Stack(Coin(), 100));
  engine::GameObject* root = Box("Set", nullptr);
  auto* whole = root->AddComponent<MultipleAdd2Cart>();
  whole->complateText = Label("Done", root)->GetComponent<engine::Text>();
  whole->price = Label("Price", root)->GetComponent<engine::Text>();
  whole->isAllOfThemInCart = Box("InCart", root);
  whole->complated = Box("Complete", root);
  whole->currency = Coin();
  for (MKT_Item* i : set) whole->items.emplace_back(i);
  whole->Reflesh();
  EXPECT_EQ(whole->complateText->text(), "3/5");
  // S4 costs 7 coins and S5 costs 5, giving 12; the gem price of S5 stays out because the widget's
  // currency is the coin.
  EXPECT_EQ(whole->price->text(), "12");
  EXPECT_FALSE(whole->complated->activeSelf());
  EXPECT_FALSE(whole->isAllOfThemInCart->activeSelf());

  whole->AddToCart();
  // The two pieces still for sale go in: neither the owned ones nor S3 reach the cart.
  EXPECT_EQ(Market::GetCart(*player).size(), 2u);
  EXPECT_TRUE(whole->isAllOfThemInCart->activeSelf());
  // With the whole set in the cart, the same call takes it out again.
  whole->AddToCart();
  EXPECT_TRUE(Market::GetCart(*player).empty());
  EXPECT_FALSE(whole->isAllOfThemInCart->activeSelf());
}

TEST_F(MenusTest, ItemWidgetsFillTheirObjectFromTheItem) {
  engine::GameObject* root = Box("Widgets", nullptr);
  auto* color = Path("Color", root)->AddComponent<engine::Image>();
  Path("Color", root)->AddComponent<ItemInfo_ImageColor>();
  Label("Count", root)->AddComponent<ItemInfo_Count>();
  engine::GameObject* flag = Path("Flag", root);
  flag->AddComponent<ItemInfo_Boolean>();
  Path("Flag/true", root);
  Path("Flag/false", root);

  UniquePtr red = One(Item("Hat"));
  red->SetValue("color", engine::Color{1, 0, 0, 1});
  red->SetValue("booleanValue", true);
  UniquePtr wordy = One(Item("Hat"));
  wordy->SetValue("color", "red");  // a text, not a colour
  struct Case {
    const char* name;
    InstancePtr item;
    engine::Color tint;
    const char* count;
    bool flag;
  };
  const Case cases[] = {
      {"colour property", red, {1, 0, 0, 1}, "", true},
      {"colour given as text", wordy, {1, 1, 1, 1}, "", false},
      {"a stack", Stack(Item("Apple", true), 12), {1, 1, 1, 1}, "12", false},
  };
  // The cases share one set of widgets and run in order, so the white tint after the red hat also
  // shows that nothing is left over from the item before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BroadcastItem(*root, c.item);
    EXPECT_EQ(color->color(), c.tint);
    EXPECT_EQ(LabelText(*root, "Count"), c.count);
    EXPECT_EQ(root->Find("Flag/true")->activeSelf(), c.flag);
    EXPECT_EQ(root->Find("Flag/false")->activeSelf(), !c.flag);
  }
}

TEST_F(MenusTest, InventoryCountShowsTheHeldAmountOrAQuestionMark) {
  player->Add(Stack(Coin(), 45));
  engine::GameObject* coins = Label("Coins", canvas);
  auto* count = coins->AddComponent<InventoryInfo_ItemCount>();
  count->itemType = Coin();
  count->Reflesh();
  EXPECT_EQ(LabelText(*canvas, "Coins"), "45");
  // No inventory has this name, and the label must then show a question mark instead of keeping
  // the old 45.
  count->inventoryName = "Nobody";
  count->Reflesh();
  EXPECT_EQ(LabelText(*canvas, "Coins"), "?");
}

}  // namespace
}  // namespace Loom::MKT::testing
