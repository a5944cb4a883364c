// GirlColorManager: the colour editor of the selected part. SetFor picks the part (its shown
// pieces) and loads its colour into `picked`; SetColor tints the pieces with `picked` and
// stores "#RRGGBBAA" in the outfit under "<Part>_color". One per scene (Instance).
#pragma once

#include <string>
#include <vector>

#include "avatar/girl_part_colorable.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "vars/v_color_value.h"

namespace Loom::Avatar {

class GirlColorManager : public engine::Component {
  DRESSUP_COMPONENT(GirlColorManager, engine::Component)

 public:
  static GirlColorManager* Instance() { return instance_.get(); }

  std::vector<engine::Handle<engine::GameObject>> palettes;
  engine::Handle<VAR::V_ColorValue> picked;
  std::vector<engine::Handle<GirlPartColorable>> clo;

  void Awake() override;
  void Start() override;

  void SetFor(const std::string& property);
  void SetColor();

  static void Reflect(engine::TypeBuilder<GirlColorManager>& t);

 private:
  static inline engine::Handle<GirlColorManager> instance_;
  bool selected_ = false;  // SetFor ran at least once
};

}  // namespace Loom::Avatar
