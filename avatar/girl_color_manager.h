// GirlColorManager: the colour editor of the selected part. SetFor picks the part (its shown
// pieces) and loads its colour into `picked`; SetColor tints the pieces with `picked` and
// stores "#RRGGBBAA" in the outfit under "<Part>_color". One per scene (Instance).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "avatar/girl_part_colorable.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "vars/v_color_value.h"

namespace Loom::Avatar {

class GirlColorManager : public engine::Component {
  DRESSUP_COMPONENT(GirlColorManager, engine::Component)

 public:
  static GirlColorManager* Instance() { return instance_.get(); }

  std::vector<engine::Handle<engine::GameObject>> palettes;
  engine::Handle<VAR::V_ColorValue> picked;
  std::vector<engine::Handle<GirlPartColorable>> clo;
  // What the panel shows about the selection, all optional: the title naming the part, a
  // swatch of the current colour, and the hint that stands in for the panel (shown while no
  // colourable part is selected, hidden while one is).
  engine::Handle<engine::Text> partLabel;
  engine::Handle<engine::Image> swatch;
  engine::Handle<engine::GameObject> hint;
  // Part name -> the title the screen gives it ("AccessoriesHandLeft" -> "Left hand"); a part
  // without one is titled by its own name.
  std::map<std::string, std::string> partTitles;

  void Awake() override;
  void Start() override;
  // The part's title follows a change of language.
  void LateUpdate() override;

  void SetFor(const std::string& property);
  void SetColor();
  // `picked` = `color`, then SetColor() (the preset swatches).
  void Pick(engine::Color color);
  // Pick with the colour of a swatch image.
  void PickColorOf(engine::Image* swatchImage);

  static void Reflect(engine::TypeBuilder<GirlColorManager>& t);

 private:
  static inline engine::Handle<GirlColorManager> instance_;
  void ShowSelection(const std::string& property, bool shown);
  bool selected_ = false;  // SetFor ran at least once
  std::string titled_;     // the part the title names
  int titleLanguage_ = -1;
};

}  // namespace Loom::Avatar
