// The model's bullets reach the scene's event hub, where listeners and reactors see them.
#include <gtest/gtest.h>

#ifdef MKT_TEST_WITH_EVENT_HUB
#include "events/game_manager.h"
#include "events/register_types.h"
#include "market/market_test_fixture.h"

namespace Loom::MKT::testing {
namespace {

using EventHub = MarketFixture;

TEST_F(EventHub, APurchaseReachesTheHubsListenersWithItsArguments) {
  GMES::RegisterEventsTypes();
  engine::Scene scene("hub");
  engine::ScopedScene use(scene);
  auto* o = engine::GameObject::Create("Hub");
  // The object stays inactive until consoleEnabled is set, so the setting is in place when the hub
  // becomes active.
  o->SetActive(false);
  auto* hub = o->AddComponent<GMES::GameManager>();
  hub->consoleEnabled = false;
  o->SetActive(true);
  std::vector<std::string> heard;
  // The listener takes no arguments and reads them from the hub under the event's name. It
  // captures by reference, so heard must outlive the purchase.
  hub->AddListener("Market/MKT_Buy", [&] { heard = hub->last_event_parameters["Market/MKT_Buy"]; });

  auto player = AddInventory("Inventory");
  auto shop = AddMarket("Market");
  auto dress = One(Item("Dress"));
  SellUnique(*shop, dress, {{Coin(), 2.5f}});
  player->Add(Stack(Coin(), 10));
  ASSERT_TRUE(shop->Buy({dress, 1}, *player, {player->GetItem(MKT_ItemType(Coin())), 2.5f}));
  // The event name comes first, followed by the item's path, the count, the path of the paying
  // stack and the amount, without the quotes that bullets carry.
  EXPECT_EQ(heard, (std::vector<std::string>{"Market/MKT_Buy", "market:Market@index:-1@Dress", "1",
                                             "inventory:Inventory@index:1@TCoin", "2.5"}));
  engine::Scene::SetCurrent(nullptr);
}

}  // namespace
}  // namespace Loom::MKT::testing
#endif
