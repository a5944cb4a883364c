// A unique item moves only from the container that holds that very instance: buying,
// selling, equipping and transferring one that the source does not hold is refused and
// changes nothing (no money taken, no bullet fired, no second holder).
#include <gtest/gtest.h>

#include <algorithm>

#include "market/market_test_fixture.h"

namespace Loom::MKT::testing {
namespace {

class Holding : public MarketFixture {
 protected:
  void SetUp() override {
    MarketFixture::SetUp();
    player = AddInventory("Inventory");
    shop = AddMarket("Market");
    body = AddEquipments("Body", {Slot("neck", MKT_SlotType::All)});
    player->Add(Stack(Coin(), 100));
  }
  InstancePtr Coins() const { return player->GetItem(MKT_ItemType(Coin())); }
  float PlayerCoins() const { return player->Count(MKT_ItemType(Coin())); }
  // How many containers and slots hold this very instance.
  static int Holders(const MKT_ItemInstance* item) {
    auto all = MKT_Manager::GetAllItems();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const InstancePtr& p) { return p.get() == item; }));
  }
  bool Fired(const std::string& prefix) const {
    return std::any_of(bullets.begin(), bullets.end(), [&](const std::string& b) { return b.rfind(prefix, 0) == 0; });
  }
  std::shared_ptr<InventoryDefault> player;
  std::shared_ptr<Market> shop;
  std::shared_ptr<Equipments> body;
};

TEST_F(Holding, AUniqueProductTheMarketNoLongerHoldsCannotBeBoughtAgain) {
  MKT_Item* dress = Item("Dress");
  auto first = One(dress), second = One(dress);
  SellUnique(*shop, first, {{Coin(), 20}});
  SellUnique(*shop, second, {{Coin(), 20}});
  ASSERT_TRUE(shop->Buy({first, 1}, *player, {Coins(), 20}));
  ASSERT_EQ(PlayerCoins(), 80);
  // The market still holds a dress (the second), but not this one.
  bullets.clear();
  EXPECT_FALSE(shop->CanBuy({first, 1}, *player, {Coins(), 20}));
  EXPECT_FALSE(shop->Buy({first, 1}, *player, {Coins(), 20}));
  EXPECT_FALSE(Fired("Market/MKT_Buy"));
  EXPECT_EQ(PlayerCoins(), 80);
  // Nor through the cart: refused, and the cart is left for the player to fix.
  ASSERT_TRUE(shop->AddToCart({first, 1}, *player, {Coins(), 20}));
  EXPECT_FALSE(Market::CanBuyCart(*player));
  EXPECT_FALSE(Market::BuyCart(*player));
  EXPECT_EQ(PlayerCoins(), 80);
  EXPECT_EQ(Market::GetCart(*player).size(), 1u);
  EXPECT_EQ(Holders(first.get()), 1);
  EXPECT_TRUE(player->Exist(first.get()));
  EXPECT_TRUE(shop->Exist(second.get()));
}

TEST_F(Holding, AnEquippedUniqueCannotBeSold) {
  MKT_Item* ruby = Item("Ruby");
  auto worn = One(ruby), spare = One(ruby);
  player->Add(worn);
  player->Add(spare);
  SellNormal(*shop, ruby, {Price(Coin(), 10, 6)});
  shop->Add(Stack(Coin(), 50));
  ASSERT_TRUE(body->Equip({worn, 1}, 0, *player));
  bullets.clear();
  // The player still holds a ruby (the spare), but not the one worn.
  EXPECT_FALSE(shop->CanSell({worn, 1}, *player, {shop->GetItem(MKT_ItemType(Coin())), 6}));
  EXPECT_FALSE(shop->Sell({worn, 1}, *player, {shop->GetItem(MKT_ItemType(Coin())), 6}));
  EXPECT_FALSE(Fired("Market/MKT_Sell"));
  EXPECT_EQ(PlayerCoins(), 100);
  EXPECT_EQ(body->GetSlot(0)->item.get(), worn.get());
  EXPECT_FALSE(shop->Exist(worn.get()));
  EXPECT_EQ(Holders(worn.get()), 1);
  // The spare one sells as before.
  EXPECT_TRUE(shop->Sell({spare, 1}, *player, {shop->GetItem(MKT_ItemType(Coin())), 6}));
  EXPECT_EQ(PlayerCoins(), 106);
}

TEST_F(Holding, AUniqueTheSourceDoesNotHoldCannotBeEquipped) {
  MKT_Item* ruby = Item("Ruby");
  auto inShop = One(ruby), mine = One(ruby);
  shop->Add(inShop);
  player->Add(mine);
  bullets.clear();
  EXPECT_FALSE(body->CanEquip({inShop, 1}, 0, *player));
  EXPECT_FALSE(body->Equip({inShop, 1}, 0, *player));
  EXPECT_FALSE(Fired("Market/MKT_Equip"));
  EXPECT_FALSE(body->GetSlot(0)->isEquipted());
  EXPECT_TRUE(shop->Exist(inShop.get()));
  EXPECT_EQ(Holders(inShop.get()), 1);
  EXPECT_TRUE(body->Equip({mine, 1}, 0, *player));
}

TEST_F(Holding, TransfersOfAUniqueNeedTheSourceToHoldIt) {
  auto other = AddInventory("Other");
  auto dress = One(Item("Dress"));
  shop->Add(dress);
  bullets.clear();
  // Through the inventories' controller and through the market's own.
  EXPECT_FALSE(player->Transfer({dress, 1}, *other));
  auto* mc = shop->marketController.get();
  EXPECT_FALSE(mc->Transfer({dress, 1}, *player, *other));
  EXPECT_TRUE(bullets.empty());
  EXPECT_FALSE(player->Exist(dress.get()));
  EXPECT_FALSE(other->Exist(dress.get()));
  EXPECT_EQ(Holders(dress.get()), 1);
  EXPECT_TRUE(mc->Transfer({dress, 1}, *shop, *other));
  EXPECT_TRUE(other->Exist(dress.get()));
  EXPECT_EQ(Holders(dress.get()), 1);
}

TEST_F(Holding, AUniqueTransferredIntoItsOwnContainerStaysThere) {
  auto dress = One(Item("Dress"));
  player->Add(dress);
  EXPECT_FALSE(player->Transfer({dress, 1}, *player));
  EXPECT_FALSE(shop->marketController->Transfer({dress, 1}, *player, *player));
  EXPECT_TRUE(player->Exist(dress.get()));
  EXPECT_EQ(Holders(dress.get()), 1);
}

}  // namespace
}  // namespace Loom::MKT::testing
