/*
 * Tints a sprite according to an outfit. On waking, a piece remembers its renderer's colour as the
 * default; RefleshData then applies the colour the outfit holds for the piece's part, or goes back
 * to that default. Two scene-wide helpers work on many pieces at once: resetting covers hidden
 * ones, listing the pieces of a part leaves them out.
 */
#include "avatar/girl_part_colorable.h"

#include "avatar/girl_part_reset.h"
#include "avatar/html_color.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"

namespace Loom::Avatar {

void GirlPartColorable::Awake() {
  img = GetComponent<engine::SpriteRenderer>();
  if (img) default_color = img->color;
  awaken = true;
}

engine::Color GirlPartColorable::GetColor() const { return img ? img->color : default_color; }

void GirlPartColorable::SetColor(engine::Color c) {
  if (img) img->color = c;
}

void GirlPartColorable::ResetColor() {
  // Before Awake default_color is still plain white, so a reset then could overwrite a sprite tint
  // that has not been read yet.
  if (awaken) SetColor(default_color);
}

void GirlPartColorable::RefleshData(std::shared_ptr<GirlData> data) {
  if (!data) return;
  // The key is rebuilt when Propery changes, so a piece moved from Hair to Top looks up Top_color
  // from the next refresh on.
  if (colorKeyOf_ != Propery) {
    colorKey_ = Propery + "_color";
    colorKeyOf_ = Propery;
  }
  const std::string* text = data->dic.find(colorKey_);
  if (!text) {
    ResetColor();
    return;
  }
  if (auto c = ParseHtmlColor(*text)) {
    SetColor(*c);
    return;
  }
  // An outfit from elsewhere may carry a colour we cannot read: show the piece's own tint.
  if (warnedText_ != *text) {
    engine::Log::Warning("GirlPartColorable " + Propery + ": unreadable colour '" + *text + "', default tint shown");
    // One text is remembered: #12 twice warns once, but #12, #34, #12 warns three times.
    warnedText_ = *text;
  }
  ResetColor();
}

std::vector<GirlPartColorable*> GirlPartColorable::GetColorables(const std::string& propery) {
  std::vector<GirlPartColorable*> out;
  engine::Scene* scene = engine::Scene::Current();
  if (!scene) return out;
  for (GirlPartColorable* c : scene->FindObjectsOfType<GirlPartColorable>(/*includeHidden=*/false))
    if (c->Propery == propery) out.push_back(c);
  return out;
}

void GirlPartColorable::Reflect(engine::TypeBuilder<GirlPartColorable>& t) {
  t.Field("Propery", &GirlPartColorable::Propery)
      .Field("img", &GirlPartColorable::img)
      .Field("default_color", &GirlPartColorable::default_color)
      .Field("awaken", &GirlPartColorable::awaken)
      .Method("GetColor", &GirlPartColorable::GetColor)
      .Method("SetColor", &GirlPartColorable::SetColor)
      .Method("ResetColor", &GirlPartColorable::ResetColor)
      .Method("RefleshData", &GirlPartColorable::RefleshData)
      .Static("GetColorables", &GirlPartColorable::GetColorables);
}

void ResetAllPartColors(engine::Scene& scene) {
  for (GirlPartColorable* c : scene.FindObjectsOfType<GirlPartColorable>(/*includeHidden=*/true)) c->ResetColor();
}

}  // namespace Loom::Avatar
