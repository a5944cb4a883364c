/*
 * Runs the stock editor inside a built shop screen and checks entry labels, manager controls,
 * messages and the market model after each action. The tests fill the stock or the player's
 * inventory first, then build the screen and the editor, so the first rebuild already sees the
 * items. Edits go through the editor's own methods or a simulated drag, and the market list is
 * refreshed explicitly before it is compared.
 */
#include "market/ui/market_inventory_menu.h"

#include "market/ui/shop_screen_fixture.h"

namespace Loom::MKT::testing {
namespace {

class StockEditorTest : public ShopScreenFixture {
 protected:
  // The editor with its manager controls and one price row template.
  void BuildEditor() {
    engine::GameObject* root = Box("Editor", nullptr, {0, 300, 800, 100});
    root->AddComponent<engine::Image>();
    // The root stays inactive while components, paths and currencies are set, so the editor is
    // enabled only once it is complete.
    root->SetActive(false);
    engine::GameObject* content = Box("Content", root, {0, 0, 800, 100});
    content->AddComponent<engine::HorizontalLayoutGroup>()->SetChildControlWidth(false);
    editor = root->AddComponent<MKT_MarketInventoryMenu>();
    editor->target = content;
    editor->market_name = "Market";
    editor->prototype = Template("EditorTemplate");
    Path("Selected", editor->prototype.get());
    auto* currencies = Asset<MKT_AbstractInventory>("Currencies");
    currencies->items = {Coin(), Gem()};
    editor->currencies = currencies;
    for (const char* b : {"Manager/Select", "Manager/AddUnique", "Manager/AddProduct", "Manager/Save", "Manager/Remove"})
      ButtonAtPath(b, root);
    // Follows the editor's default manager_list path plus the /Viewport/Content that PriceRows
    // appends; Sample is the row it copies per currency.
    engine::GameObject* sample = Path("Manager/List/Viewport/Content/Sample", root);
    Path("Image", sample)->AddComponent<engine::Image>();
    for (const char* f : {"SELL", "BUY"}) Path(f, sample)->AddComponent<engine::InputField>();
    root->SetActive(true);
    Settle();
  }
  engine::GameObject& Root() { return editor->gameObject(); }
  // Needs a selected product, since selecting one is what creates the currency rows. The assertion
  // ends this helper only, not the calling test.
  void SetPrice(MKT_Item* cur, const char* sell, const char* buy) {
    engine::GameObject* row = Root().Find("Manager/List/Viewport/Content/" + cur->name());
    ASSERT_NE(row, nullptr);
    row->Find("SELL")->GetComponent<engine::InputField>()->SetText(sell);
    row->Find("BUY")->GetComponent<engine::InputField>()->SetText(buy);
  }
  MKT_MarketInventoryMenu* editor = nullptr;
};

// Follows one stack from plain stock to product, to priced product, to sale, and back to plain
// stock.
TEST_F(StockEditorTest, AStockItemBecomesAProductWithPricesThatTheMarketListShows) {
  MKT_Item* apple = Item("Apple", true);
  shop->Add(Stack(apple, 5));
  BuildScreen(/*withMarket=*/true, false, false);
  BuildEditor();
  ASSERT_EQ(Names(editor).size(), 1u);
  EXPECT_EQ(LabelText(*EntryAt(editor, 0), "PriceCount"), "NOT PRODUCT");
  EXPECT_TRUE(Shown(Root(), "Manager/Select"));

  editor->Select(shop->GetPositionsAll()[0]);
  EXPECT_TRUE(Shown(Root(), "Manager/AddProduct"));
  EXPECT_FALSE(Shown(Root(), "Manager/AddUnique"));  // a stack
  EXPECT_FALSE(Shown(Root(), "Manager/Save"));
  EXPECT_FALSE(Shown(Root(), "Manager/Select"));

  bullets.clear();
  editor->AddProduct();
  EXPECT_EQ(bullets.back(), "MessageBoxSuccess 'Product added to market' 'Market'");
  EXPECT_EQ(LabelText(*EntryAt(editor, 0), "PriceCount"), "NEED PRICE");
  EXPECT_TRUE(Shown(Root(), "Manager/Save"));  // selected again after the rebuild
  marketZone->Reflesh();
  Settle();
  EXPECT_TRUE(Names(marketZone).empty());  // no prices yet: not for sale

  // Sells at 10 and does not buy back, which the CanBuy and CanSell checks below confirm.
  SetPrice(Coin(), "10", "-1");
  SetPrice(Gem(), "-1", "-1");
  editor->Save();
  EXPECT_EQ(bullets.back(), "MessageBoxSuccess 'Product prices saved'");
  Settle();
  EXPECT_EQ(LabelText(*EntryAt(editor, 0), "PriceCount"), "10");
  ProductPtr p = shop->products().back();
  ASSERT_EQ(p->prices.size(), 1u);  // both numbers negative: no gem price
  player->Add(Stack(Coin(), 50));
  auto stack = shop->GetItemForNormalProduct(MKT_ItemType(apple));
  auto purse = player->GetItem(MKT_ItemType(Coin()));
  EXPECT_TRUE(shop->CanBuy(ItemRequest(stack, 1), *player, ItemRequest(purse, 10)));
  // The player needs an apple of their own for the CanSell check; it is refused even at a price of
  // 0.
  player->Add(Stack(apple, 1));
  EXPECT_FALSE(shop->CanSell(ItemRequest(player->GetItem(MKT_ItemType(apple)), 1), *player, ItemRequest(purse, 0)));
  marketZone->Reflesh();
  Settle();
  EXPECT_EQ(Names(marketZone).size(), 1u);

  // No new Select is needed, because Save left the product selected.
  editor->Remove();
  EXPECT_EQ(bullets.back(), "MessageBoxSuccess 'Product removed from market' 'Market'");
  EXPECT_TRUE(shop->products().empty());
}

// Two hats share one type, so the unique product has to attach to the chosen hat and not to the
// type.
TEST_F(StockEditorTest, AUniqueProductOfAnItemAlsoSoldByTypeShowsItsOwnStar) {
  MKT_Item* hat = Item("Hat");
  SellNormal(*shop, hat, {Price(Coin(), 5, 2)});
  UniquePtr a = One(hat), b = One(hat);
  shop->Add(a);
  shop->Add(b);
  BuildScreen(true, false, false);
  BuildEditor();
  // The position is looked up by pointer, as the type name cannot tell the two hats apart.
  int idOfA = -1;
  for (int id : shop->GetPositionsAll())
    if (shop->GetAtPosition(id).get() == a.get()) idOfA = id;
  editor->Select(idOfA);
  EXPECT_TRUE(Shown(Root(), "Manager/AddUnique"));  // a normal product sells it today
  editor->AddUnique();
  SetPrice(Coin(), "9", "3");
  editor->Save();
  marketZone->Reflesh();
  Settle();
  // AddUnique appends, so the normal product remains Product0 and the new one is Product1.
  ASSERT_EQ(Names(marketZone), (std::vector<std::string>{"Product0", "Product1"}));
  EXPECT_EQ(LabelText(*Entry(marketZone, "Product1"), "Count"), "*");
  EXPECT_EQ(LabelText(*Entry(marketZone, "Product1"), "PriceCount"), "9");
}

// The valid 2 in BUY must not be stored either: one bad field rejects the whole save, and the old
// price of 4 remains.
TEST_F(StockEditorTest, PricesThatAreNotNumbersChangeNothing) {
  MKT_Item* apple = Item("Apple", true);
  auto product = SellNormal(*shop, apple, {Price(Coin(), 4, 2)});
  shop->Add(Stack(apple, 5));
  BuildScreen(true, false, false);
  BuildEditor();
  editor->Select(shop->GetPositionsAll()[0]);
  SetPrice(Coin(), "ten", "2");
  bullets.clear();
  editor->Save();
  EXPECT_TRUE(Said("MessageBoxError 'Prices must be numbers' 'TCoin'"));
  ASSERT_EQ(product->prices.size(), 1u);
  EXPECT_EQ(product->prices[0]->price, 4);
}

// The test presses no accept button, so the drop alone has to complete the move of a single unique
// item. Exist is asked with the original pointer, which shows that the same object arrived.
TEST_F(StockEditorTest, ItemsDraggedOntoTheEditorMoveIntoTheStock) {
  UniquePtr hat = One(Item("Hat"));
  player->Add(hat);
  BuildScreen(false, false, false);
  BuildEditor();
  engine::UiAutomation::Drag(*EntryAt(invZone, 0), Root(), 6);
  Settle();
  EXPECT_TRUE(shop->Exist(hat.get()));
  EXPECT_TRUE(Names(invZone).empty());
  EXPECT_EQ(Names(editor).size(), 1u);
}

}  // namespace
}  // namespace Loom::MKT::testing
