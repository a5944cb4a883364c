/*
 * Decides whether the player may go on from the save button. Redirect has the viewer rebuild the
 * shop's cart from the current outfit, then reads that same cart and fires one of two events.
 * Without a viewer or a ready shop it logs and fires neither.
 */
#include "avatar/girl_save_controller.h"

#include "avatar/girl_viewer.h"
#include "avatar/outfit_shop.h"
#include "engine/log/log.h"

namespace Loom::Avatar {

void GirlSaveController::Redirect() {
  GirlViewer* viewer = GirlViewer::Instance();
  if (!viewer) {
    engine::Log::Warning("GirlSaveController: no GirlViewer in the scene");
    return;
  }
  // Must come before CartEmpty, which would otherwise answer for an earlier outfit. With the shop
  // not ready this call leaves the cart untouched, hence the Ready test in between.
  viewer->CreateCartWithThisCombine();
  OutfitShop& shop = OutfitShop::Current();
  if (!shop.Ready()) {
    // Without a market nothing can be checked, so saving must not be waved through as if
    // everything were owned.
    engine::Log::Error("GirlSaveController: no inventory \"Inventory\" or market \"Market\"; cannot check the outfit");
    return;
  }
  if (shop.CartEmpty()) {
    engine::Log::Info("GirlSaveController: everything worn is owned");
    canContinue.Invoke();
  } else {
    engine::Log::Info("GirlSaveController: the outfit has pieces to buy");
    cannotContinue.Invoke();
  }
}

void GirlSaveController::Reflect(engine::TypeBuilder<GirlSaveController>& t) {
  t.Field("canContinue", &GirlSaveController::canContinue)
      .Field("cannotContinue", &GirlSaveController::cannotContinue)
      .Method("Redirect", &GirlSaveController::Redirect);
}

}  // namespace Loom::Avatar
