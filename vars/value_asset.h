// ValueAsset: what the five variable-asset kinds share — the `storeInDatabase` switch and the
// subscription that puts the value back to its default when the database is reset.
//
// Each kind registers itself by name (ValueRegistry) in its OnEnable when it is to be stored,
// then calls SubscribeReset(). The subscription is made on every enable (also for a refused
// duplicate, whose value is reset too) and dropped when the asset is destroyed, so a reset
// never reaches a freed asset. Main thread only.
#pragma once

#include <cstdint>

#include "engine/assets/data_asset.h"

namespace Loom::VAR {

class ValueAsset : public engine::DataAsset {
  DRESSUP_OBJECT(ValueAsset, engine::DataAsset)

 public:
  ~ValueAsset() override;

  bool storeInDatabase = false;

  // Sets the current value back to the default (what a database reset does).
  virtual void ResetToDefault() = 0;

  static void Reflect(engine::TypeBuilder<ValueAsset>& t);

 protected:
  ValueAsset() = default;
  void SubscribeReset();

 private:
  std::uint64_t resetSubscription_ = 0;
};

}  // namespace Loom::VAR
