// The dress-up screen's way into the shop: "buy what this look lacks". The market cart gets
// one line for every piece of the look on screen that the player does not own and the shop
// sells, the state is saved, and the shop opens with that cart in its cart list. Screens that
// put a look on the avatar (an imported outfit code, say) call the same function.
// Main thread only.
#pragma once

#include "engine/core/component.h"

namespace Loom::Avatar {

// The number of cart lines the look needs: above 0 the shop opens after this frame; 0 when
// everything worn is owned (a banner says so, the screen stays); -1 when there is no avatar
// or no market in the scene (logged, nothing changes).
int ShopWhatThisLookLacks();

// The same for a button's event list.
class ShopBridge : public engine::Component {
  DRESSUP_COMPONENT(ShopBridge, engine::Component)

 public:
  void ShopWhatThisLookLacks() { Avatar::ShopWhatThisLookLacks(); }
  static void Reflect(engine::TypeBuilder<ShopBridge>& t) {
    t.Method("ShopWhatThisLookLacks", &ShopBridge::ShopWhatThisLookLacks);
  }
};

}  // namespace Loom::Avatar
