/*
 * Rebuilds the cart from the look on screen, counts the pieces that ended up in it, and then
 * either fires a banner or saves and requests the shop scene.
 */
#include "avatar/shop_bridge.h"

#include "avatar/bullet_sink.h"
#include "avatar/girl_viewer.h"
#include "avatar/outfit_shop.h"
#include "engine/core/scene_switch.h"
#include "engine/log/log.h"
#include "events/game_manager.h"

namespace Loom::Avatar {

int ShopWhatThisLookLacks() {
  GirlViewer* viewer = GirlViewer::Instance();
  OutfitShop& shop = OutfitShop::Current();
  if (!viewer || !viewer->current) {
    engine::Log::Warning("ShopWhatThisLookLacks: no avatar on this screen");
    return -1;
  }
  // Both checks come before the cart is rebuilt, so a call that returns -1 leaves the old cart as
  // it was.
  if (!shop.Ready()) {
    engine::Log::Error("ShopWhatThisLookLacks: no inventory \"Inventory\" or market \"Market\"");
    return -1;
  }
  viewer->CreateCartWithThisCombine();
  int lines = 0;
  // The count asks the cart itself through CartHas, so a missing piece that no product sells adds
  // nothing.
  for (const auto& [part, value] : viewer->current->dic)
    if (shop.IsItem(value) && !shop.Owns(value))
      if (const void* product = shop.UniqueProductFor(value); product && shop.CartHas(product)) ++lines;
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
