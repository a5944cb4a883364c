// GirlDataEditor: a part button. A click puts `Value` on `Property` (after setting the parts
// in `removes` to "none", in the same history step), selects the part for colouring and,
// when the look is not owned, dresses the avatar anyway and warns: buying goes through the
// cart. Ownership shows as a child "Lock", or hides the button (showOnlyWhenOwned). A child
// "Worn" is shown while the outfit on the avatar wears this button's value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace Loom::Avatar {

class GirlDataEditor : public engine::Component {
  DRESSUP_COMPONENT(GirlDataEditor, engine::Component)

 public:
  std::string Property;
  std::string Value;
  bool showOnlyWhenOwned = false;
  std::vector<std::string> removes;
  bool setDefaultColor = false;

  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;

  void Reflesh();
  void RefleshAll();
  void MarketItemsFirst();
  void MarketItemsLast();
  // What the button's click runs.
  void Click();

  // The look of the last part button pressed, and a count of presses (for the label that
  // names the selected look).
  static const std::string& LastValue() { return lastValue_; }
  static std::uint64_t Presses() { return presses_; }

  static void Reflect(engine::TypeBuilder<GirlDataEditor>& t);

  private:
  void Hook();
  void WarnNotOwned();
  bool hooked_ = false;
  std::uint64_t wornRevision_ = ~std::uint64_t{0};
  static inline std::string lastValue_;
  static inline std::uint64_t presses_ = 0;
  bool retrying_ = false;
  int retries_ = 0;  // a scene without a market gives up after 5 s
};

}  // namespace Loom::Avatar
