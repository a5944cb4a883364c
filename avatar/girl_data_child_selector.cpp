/*
 * Links one outfit entry with the children of this object, in both directions: RefleshData selects
 * by the stored name, Set stores the name of the shown child.
 */
#include "avatar/girl_data_child_selector.h"

#include "avatar/girl_viewer.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace Loom::Avatar {

void GirlDataChildSelector::RefleshData(std::shared_ptr<GirlData> data) {
  if (!data) return;
  // An outfit without this entry leaves the current selection alone.
  if (const std::string* v = data->dic.find(property)) {
    Select(*v);
  } else {
    engine::Log::Info("Property not found in dic : " + property);
  }
}

void GirlDataChildSelector::Set() {
  GirlViewer* viewer = GirlViewer::Instance();
  if (!viewer || !viewer->current) return;
  // Goes by each child's own active flag, so a hidden parent does not matter. With no child shown
  // the outfit stays unchanged.
  for (const auto& c : gameObject().children()) {
    if (!c->activeSelf()) continue;
    viewer->WriteDirect(property, c->name());
    return;
  }
}

void GirlDataChildSelector::Reflect(engine::TypeBuilder<GirlDataChildSelector>& t) {
  t.Field("property", &GirlDataChildSelector::property)
      .Method("RefleshData", &GirlDataChildSelector::RefleshData)
      .Method("Set", &GirlDataChildSelector::Set);
}

}  // namespace Loom::Avatar
