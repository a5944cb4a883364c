/*
 * Keeps three things in step for the selected part: the tint of its pieces, the `picked` colour
 * and the outfit's "<Part>_color" entry. SetFor gathers the pieces into `clo` and fills `picked`;
 * SetColor carries `picked` out to the pieces, the outfit and the swatch. The two call each other:
 * SetFor runs SetColor when the outfit has a stored colour, and SetColor runs SetFor when its
 * first piece is no longer active in the hierarchy.
 */
#include "avatar/girl_color_manager.h"

#include "avatar/bullet_sink.h"
#include "avatar/girl_viewer.h"
#include "avatar/html_color.h"
#include "avatar/screen_text.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"

#include <optional>

namespace Loom::Avatar {

using engine::Log;

// The manager that woke last is the one Instance() returns.
void GirlColorManager::Awake() { instance_ = this; }

void GirlColorManager::Start() {
  // SetFor may run before the first frame; its selection must not be undone by the empty state
  // below.
  if (selected_) return;
  for (auto& p : palettes)
    if (p) p->SetActive(false);
  ShowSelection("", false);
}

void GirlColorManager::ShowSelection(const std::string& property, bool shown) {
  if (engine::GameObject* h = hint.get()) h->SetActive(!shown);
  // Title and swatch describe a selection; without one they would only be an empty frame.
  if (engine::Text* t = partLabel.get()) t->gameObject().SetActive(shown);
  if (engine::Image* s = swatch.get()) s->gameObject().SetActive(shown);
  // `titled_` keeps the last titled part here, since only a shown selection renames it.
  if (!shown) return;
  if (engine::Text* t = partLabel.get()) {
    // The part's own name as the grid labels it ("Top", "Lips"), in the current language.
    auto it = partTitles.find(property);
    t->SetText(ScreenText(it != partTitles.end() ? it->second : property));
    titled_ = property;
    titleLanguage_ = ScreenLanguage();
  }
  if (engine::Image* s = swatch.get(); s && picked) s->SetColor(picked->Value);
}

// Compares the language the title was written in with the current one, so the text is rebuilt only
// after a change. `titled_` is empty until a title has been written, and then there is nothing to
// translate.
void GirlColorManager::LateUpdate() {
  if (titled_.empty() || titleLanguage_ == ScreenLanguage()) return;
  if (engine::Text* t = partLabel.get()) {
    auto it = partTitles.find(titled_);
    t->SetText(ScreenText(it != partTitles.end() ? it->second : titled_));
  }
  titleLanguage_ = ScreenLanguage();
}

void GirlColorManager::PickColorOf(engine::Image* swatchImage) {
  if (swatchImage) Pick(swatchImage->color());
}

void GirlColorManager::Pick(engine::Color color) {
  if (picked) picked->Value = color;
  SetColor();
}

void GirlColorManager::SetFor(const std::string& property) {
  selected_ = true;
  clo.clear();
  for (GirlPartColorable* c : GirlPartColorable::GetColorables(property)) clo.emplace_back(c);
  GirlViewer* viewer = GirlViewer::Instance();
  // With nothing to colour or no viewer, the manager hides its own object and brings the hint
  // back; `picked` and the outfit stay as they were.
  if (clo.empty() || !viewer) {
    gameObject().SetActive(false);
    ShowSelection(property, false);
  } else {
    gameObject().SetActive(true);
    // The key is the part name plus a suffix: "Hair" is looked up as "Hair_color". Without a
    // current outfit the pointer is null, as for a part that has no stored colour.
    const std::string* text = viewer->current ? viewer->current->dic.find(property + "_color") : nullptr;
    if (text) {
      if (auto c = ParseHtmlColor(*text)) {
        if (picked) picked->Value = *c;
      } else {
        Log::Error("Color parse error" + *text);
      }
      SetColor();
    } else if (picked && clo.front()) {
      // With no stored colour the first piece's tint becomes the starting point. Nothing is
      // written to the outfit, so merely selecting a part adds no entry.
      picked->Value = clo.front()->GetColor();
    }
    // Must follow the loading of `picked`, because the swatch is painted from it.
    ShowSelection(property, true);
    FireBullet("Color/Picked");
  }
  Log::Info("Set for " + property);
}

void GirlColorManager::SetColor() {
  // Drops handles that no longer lead to a piece, so that front() and the loop below can
  // dereference what remains.
  std::erase_if(clo, [](const engine::Handle<GirlPartColorable>& h) { return !h; });
  if (clo.empty()) return;
  if (!clo.front()->gameObject().activeInHierarchy()) {
    // The part's look changed since it was selected: colour the pieces shown now. SetFor
    // loads the part's stored colour into `picked`; the colour just picked must win.
    const std::optional<engine::Color> pick = picked ? std::optional(picked->Value) : std::nullopt;
    // If blue is stored and red was just picked, SetFor loads blue, tints the new pieces and
    // writes "#0000FFFF" through a nested SetColor. Restoring red afterwards lets the rest of this
    // call overwrite both with "#FF0000FF".
    SetFor(clo.front()->Propery);
    if (pick && picked) picked->Value = *pick;
    // The part may have no pieces in its new look, in which case SetFor has emptied the list.
    if (clo.empty()) return;
  }
  if (!picked) {
    Log::Warning("GirlColorManager has no picked colour");
    return;
  }
  const engine::Color c = picked->Value;
  for (auto& piece : clo) {
    Log::Info("SetColor " + piece->gameObject().name());
    piece->SetColor(c);
  }
  if (GirlViewer* viewer = GirlViewer::Instance())
    viewer->WriteDirect(clo.front()->Propery + "_color", ToHtmlStringRGBA(c));
  if (engine::Image* s = swatch.get()) s->SetColor(c);
}

// `clo` is marked as not saved: each SetFor rebuilds it from the pieces in the scene.
void GirlColorManager::Reflect(engine::TypeBuilder<GirlColorManager>& t) {
  t.Field("palettes", &GirlColorManager::palettes)
      .Field("picked", &GirlColorManager::picked)
      .Field("clo", &GirlColorManager::clo)
      .NotSaved()
      .Field("partLabel", &GirlColorManager::partLabel)
      .Field("swatch", &GirlColorManager::swatch)
      .Field("hint", &GirlColorManager::hint)
      .Field("partTitles", &GirlColorManager::partTitles)
      .Method("Pick", &GirlColorManager::Pick)
      .Method("PickColorOf", &GirlColorManager::PickColorOf)
      .Method("SetFor", &GirlColorManager::SetFor)
      .Method("SetColor", &GirlColorManager::SetColor);
}

}  // namespace Loom::Avatar
