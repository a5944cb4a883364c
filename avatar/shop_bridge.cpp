#include "avatar/shop_bridge.h"

#include "avatar/bullet_sink.h"
#include "avatar/girl_viewer.h"
#include "avatar/outfit_shop.h"
#include "engine/core/scene_switch.h"
#include "engine/log/log.h"
#include "events/game_manager.h"
#include "market/manager.h"
#include "market/market.h"

namespace Loom::Avatar {

int ShopWhatThisLookLacks() {
  GirlViewer* viewer = GirlViewer::Instance();
  OutfitShop& shop = OutfitShop::Current();
  if (!viewer || !viewer->current) {
    engine::Log::Warning("ShopWhatThisLookLacks: no avatar on this screen");
    return -1;
  }
  if (!shop.Ready()) {
    engine::Log::Error("ShopWhatThisLookLacks: no inventory \"Inventory\" or market \"Market\"");
    return -1;
  }
  viewer->CreateCartWithThisCombine();
  int lines = 0;
  if (auto inv = MKT::MKT_Manager::GetInventory("Inventory")) lines = static_cast<int>(MKT::Market::GetCart(*inv).size());
  if (lines == 0) {
    FireBullet("MessageBoxSuccess 'Everything you wear is yours'");
    return 0;
  }
  // The look and the cart go with the player; the save writes the look first.
  if (GMES::GameManager* hub = GMES::GameManager::Instance()) hub->SaveDatabase();
  engine::SceneSwitch::Request("shop");
  engine::Log::Info("ShopWhatThisLookLacks: " + std::to_string(lines) + " pieces in the cart; opening the shop");
  return lines;
}

}  // namespace Loom::Avatar
