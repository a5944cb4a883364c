#include "avatar/layer_switch.h"

#include <algorithm>

namespace Loom::Avatar {

void GirlLayerSwitch::RefleshData(std::shared_ptr<GirlData> data) {
  if (!data) return;
  const std::string* look = data->dic.find(property);
  wanted_ = look && std::find(values.begin(), values.end(), *look) != values.end() ? -1 : 1;
}

void GirlLayerSwitch::LateUpdate() {
  engine::GameObject* p = pivot.get();
  if (!wanted_ || !p || p->parent() != gameObject().parent() || p == &gameObject()) return;
  const bool behind = wanted_ < 0;
  wanted_ = 0;
  const int mine = gameObject().GetSiblingIndex();
  const int at = p->GetSiblingIndex();
  // Removing this object first shifts the pivot down by one when it came before it, so the
  // pivot's index puts this object right after it; when it came after, right before it.
  if (behind ? mine > at : mine < at) gameObject().SetSiblingIndex(at);
}

void GirlLayerSwitch::Reflect(engine::TypeBuilder<GirlLayerSwitch>& t) {
  t.Field("property", &GirlLayerSwitch::property)
      .Field("values", &GirlLayerSwitch::values)
      .Field("pivot", &GirlLayerSwitch::pivot)
      .Method("RefleshData", &GirlLayerSwitch::RefleshData);
}

}  // namespace Loom::Avatar
