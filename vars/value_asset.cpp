#include "vars/value_asset.h"

#include "db/database.h"
#include "engine/core/handle.h"

namespace Loom::VAR {

ValueAsset::~ValueAsset() {
  if (resetSubscription_) DB::Database::onReset.Remove(resetSubscription_);
}

void ValueAsset::SubscribeReset() {
  // One subscription per asset is enough: enabling again replaces it rather than stacking
  // callbacks that would all do the same thing.
  if (resetSubscription_) DB::Database::onReset.Remove(resetSubscription_);
  engine::Handle<ValueAsset> self(this);
  resetSubscription_ = DB::Database::onReset.Add([self] {
    if (ValueAsset* a = self.get()) a->ResetToDefault();
  });
}

void ValueAsset::Reflect(engine::TypeBuilder<ValueAsset>& t) { t.Field("storeInDatabase", &ValueAsset::storeInDatabase); }

}  // namespace Loom::VAR
