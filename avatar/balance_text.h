// BalanceText: shows how much of one currency the player holds (the inventory's own stack,
// the one balance of the game) on a label, and follows it from the frame it changes: a
// purchase, a reward, a reset of the saved state. It looks the count up once a frame and
// touches the label only when the number changed. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"

namespace Loom::Avatar {

class BalanceText : public engine::Component {
  DRESSUP_COMPONENT(BalanceText, engine::Component)

 public:
  std::string currency = "Coin";
  engine::Handle<engine::Text> label;  // none: the label on the same object

  void OnEnable() override { Reflesh(); }
  void LateUpdate() override;
  void Reflesh();

  static void Reflect(engine::TypeBuilder<BalanceText>& t);

 private:
  bool shown_ = false;
  float last_ = 0;
};

}  // namespace Loom::Avatar
