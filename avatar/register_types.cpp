/*
 * Hands the avatar's types to the engine's reflection, each under a fixed "Loom.Avatar." name. The
 * AVATAR_HAS_ switches guard the optional headers and the registrations alike, so a new optional
 * type needs its lines in both places under the same switch. The first call does all the work in
 * one pass; the colour group brings in the variables' and the events' types before its own screen
 * widgets.
 */
#include "avatar/register_types.h"

#include "avatar/child_selector.h"
#include "avatar/girl_data.h"
#include "avatar/girl_data_child_selector.h"
#include "avatar/girl_data_editor.h"
#include "avatar/girl_part_indicator.h"
#include "avatar/girl_save_controller.h"
#include "avatar/girl_viewer.h"
#include "avatar/outfit_code_box.h"
#if AVATAR_HAS_RENDER
#include "avatar/girl_part_colorable.h"
#endif
#if AVATAR_HAS_COLOR
#include "avatar/girl_color_manager.h"
#include "avatar/girl_outfit_keeper.h"
#include "events/register_types.h"
#include "vars/register_types.h"
#include "avatar/balance_text.h"
#include "avatar/history_buttons.h"
#include "avatar/scroll_hint.h"
#include "avatar/layer_switch.h"
#include "avatar/tint_follower.h"
#include "avatar/selected_look_text.h"
#endif
#if AVATAR_HAS_PICKER
#include "avatar/color_picker.h"
#endif
#if AVATAR_HAS_SHOP
#include "avatar/equipment_outfit.h"
#include "avatar/shop_bridge.h"
#endif
#if AVATAR_HAS_MARKET
#include "avatar/girl_item_info_data_editor_adder.h"
#if AVATAR_HAS_PICKER
#include "avatar/outfit_cart_view.h"
#endif
#endif

namespace Loom::Avatar {

void RegisterAvatarTypes() {
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a call that comes back here during registration returns at once
  // instead of registering twice.
  done = true;
  engine::Register<GirlData>("Loom.Avatar.GirlData");
  engine::Register<GirlViewer>("Loom.Avatar.GirlViewer");
  engine::Register<GirlSaveController>("Loom.Avatar.GirlSaveController");
  engine::Register<ChildSelector>("Loom.Avatar.ChildSelector");
  engine::Register<GirlDataChildSelector>("Loom.Avatar.GirlDataChildSelector");
  engine::Register<GirlPartIndicator>("Loom.Avatar.GirlPartIndicator");
  engine::Register<GirlDataEditor>("Loom.Avatar.GirlDataEditor");
#if AVATAR_HAS_RENDER
  engine::Register<GirlPartColorable>("Loom.Avatar.GirlPartColorable");
#endif
#if AVATAR_HAS_COLOR
  engine::Register<GirlColorManager>("Loom.Avatar.GirlColorManager");
  // The screen widgets stand on the variables and on the hub's listener.
  VAR::RegisterVarsTypes();
  GMES::RegisterEventsTypes();
  engine::Register<GirlOutfitKeeper>("Loom.Avatar.GirlOutfitKeeper");
  engine::Register<BalanceText>("Loom.Avatar.BalanceText");
  engine::Register<HistoryButtons>("Loom.Avatar.HistoryButtons");
  engine::Register<ScrollHint>("Loom.Avatar.ScrollHint");
  engine::Register<GirlLayerSwitch>("Loom.Avatar.GirlLayerSwitch");
  engine::Register<GirlTintFollower>("Loom.Avatar.GirlTintFollower");
  engine::Register<SelectedLookText>("Loom.Avatar.SelectedLookText");
  // Registered only with AVATAR_HAS_COLOR, although its header is included in every build.
  engine::Register<OutfitCodeBox>("Loom.Avatar.OutfitCodeBox");
#endif
#if AVATAR_HAS_PICKER
  engine::Register<ColorPicker>("Loom.Avatar.ColorPicker");
#endif
#if AVATAR_HAS_MARKET
  engine::Register<GirlItemInfo_DataEditorAdder>("Loom.Avatar.GirlItemInfo_DataEditorAdder");
#if AVATAR_HAS_PICKER
  // Needs the picker as well as the market, just as its include does; with the market alone the
  // type would be undeclared here.
  engine::Register<OutfitCartView>("Loom.Avatar.OutfitCartView");
#endif
#endif
#if AVATAR_HAS_SHOP
  // This group depends on its own switch only and is registered with or without the market group
  // above.
  engine::Register<EquipmentOutfit>("Loom.Avatar.EquipmentOutfit");
  engine::Register<ShopBridge>("Loom.Avatar.ShopBridge");
#endif
}

}  // namespace Loom::Avatar
