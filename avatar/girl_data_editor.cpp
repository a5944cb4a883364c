/*
 * Runs a button that dresses one part and shows whether its look is owned and worn. Ownership is
 * pushed: Reflesh asks the shop on enable or on request and sets the "Lock" child or the button's
 * visibility. Wearing is polled: LateUpdate compares the viewer's revision with the last one it
 * handled. Click changes the outfit first, then the colour selection, and finally reads the lock
 * as Reflesh left it to decide on a warning.
 */
#include "avatar/girl_data_editor.h"

#include "avatar/bullet_sink.h"
#include "avatar/girl_viewer.h"
#include "avatar/outfit_shop.h"
#include "avatar/screen_text.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#if AVATAR_HAS_COLOR
#include "avatar/girl_color_manager.h"
#include "avatar/girl_part_colorable.h"
#endif
#if AVATAR_HAS_UI
#include "engine/ui/button.h"
#endif

namespace Loom::Avatar {

void GirlDataEditor::Start() { Hook(); }

void GirlDataEditor::Hook() {
#if AVATAR_HAS_UI
  // Start and OnEnable both come here; a second listener would make one press count as two clicks.
  if (hooked_) return;
  if (auto* b = GetComponent<engine::Button>()) {
    // The listener holds a handle instead of `this`, so a click that arrives after the component
    // is gone does nothing.
    engine::Handle<GirlDataEditor> self(this);
    b->onClick.AddListener([self] {
      if (self) self->Click();
    });
    hooked_ = true;
  } else {
    engine::Log::Warning("GirlDataEditor " + gameObject().name() + " has no button");
  }
#endif
}

void GirlDataEditor::OnEnable() {
  // Hooked on the first enable already, so a press that comes before the first frame counts.
  Hook();
  Reflesh();
}

void GirlDataEditor::Reflesh() {
  OutfitShop& shop = OutfitShop::Current();
  if (!shop.Ready()) {
    // The market registry may wake after this button: look again shortly.
    if (!retrying_ && retries_ < 50 && gameObject().activeInHierarchy()) {
      // Keeps one retry pending at a time, even when Reflesh is called again meanwhile. The count
      // is not reset, so 50 tries at 0.1 s are the limit for the button's lifetime.
      retrying_ = true;
      ++retries_;
      Invoke(0.1, [this] {
        retrying_ = false;
        Reflesh();
      });
    }
    return;
  }
  // Looks the shop does not treat as items keep their lock and visibility as the scene set them.
  if (!shop.IsItem(Value)) return;
  const bool owned = shop.Owns(Value);
  if (!showOnlyWhenOwned) {
    if (engine::GameObject* lock = gameObject().Find("Lock")) lock->SetActive(!owned);
  } else {
    gameObject().SetActive(owned);
  }
}

void GirlDataEditor::LateUpdate() {
  if (wornRevision_ == GirlViewer::Revision()) return;
  // Recorded before the checks below, so a button without a "Worn" child searches for it once per
  // outfit change and not every frame.
  wornRevision_ = GirlViewer::Revision();
  engine::GameObject* worn = gameObject().Find("Worn");
  GirlViewer* viewer = GirlViewer::Instance();
  if (!worn || !viewer) return;
  // While the viewer shows its cache, that is the outfit on screen, so the mark follows it instead
  // of `current`.
  const auto& shown = viewer->showCache && viewer->cache ? viewer->cache : viewer->current;
  const std::string* value = shown ? shown->dic.find(Property) : nullptr;
  const bool on = value && *value == Value;
  if (worn->activeSelf() != on) worn->SetActive(on);
}

void GirlDataEditor::RefleshAll() {
  // Hidden buttons are included because one hidden by showOnlyWhenOwned could otherwise not
  // reappear after a purchase.
  for (GirlDataEditor* e : scene().FindObjectsOfType<GirlDataEditor>(/*includeHidden=*/true)) e->Reflesh();
}

// Each item is moved to the front in turn, which reverses the order in which they are found: A
// then B ends as B, A. MarketItemsLast appends instead and keeps that order.
void GirlDataEditor::MarketItemsFirst() {
  OutfitShop& shop = OutfitShop::Current();
  for (GirlDataEditor* e : scene().FindObjectsOfType<GirlDataEditor>(true))
    if (shop.IsItem(e->Value)) e->gameObject().SetAsFirstSibling();
}

void GirlDataEditor::MarketItemsLast() {
  OutfitShop& shop = OutfitShop::Current();
  for (GirlDataEditor* e : scene().FindObjectsOfType<GirlDataEditor>(true))
    if (shop.IsItem(e->Value)) e->gameObject().SetAsLastSibling();
}

void GirlDataEditor::Click() {
  GirlViewer* viewer = GirlViewer::Instance();
  if (!viewer) {
    engine::Log::Warning("GirlEditor: no GirlViewer in the scene");
    return;
  }
  lastValue_ = Value;
  ++presses_;
  // Clearing comes first, so if `removes` also names this button's own part, `Value` still wins.
  for (const std::string& r : removes) viewer->Change(r, "none");
  viewer->Change(Property, Value);
#if AVATAR_HAS_COLOR
  // Must follow the outfit change, so that the pieces collected are those of the new look.
  if (GirlColorManager* colors = GirlColorManager::Instance()) colors->SetFor(Property);
  if (setDefaultColor)
    for (GirlPartColorable* piece : GirlPartColorable::GetColorables(Property)) piece->ResetColor();
#endif
  engine::Log::Info("GirlEditor Setting : " + Property + " : " + Value);
  // A button without a "Lock" child gives no warning, whatever the shop says.
  if (engine::GameObject* lock = gameObject().Find("Lock"); lock && lock->activeSelf()) WarnNotOwned();
}

// A look that the market sells says what it costs and how to get it; one that nobody sells
// keeps the plain warning.
void GirlDataEditor::WarnNotOwned() {
  OutfitShop& shop = OutfitShop::Current();
  const auto price = shop.PriceOf(Value);
  if (!price) {
    FireBullet("MessageBoxWarning 'You are not owned this item'");
    return;
  }
  std::string name = shop.DisplayName(Value, ScreenLanguage());
  // The market may have no name for the look in this language; the raw value then stands in.
  if (name.empty()) name = Value;
  // The sentence keeps its ${...} marks, and the name, amount and currency word follow as separate
  // quoted arguments, "item=", "price=" and "currency=".
  FireBullet("MessageBoxWarning '${item} costs ${price} ${currency}' 'Press Save to buy what you try on' 'item=" + name +
             "' 'price=" + AmountText(price->amount) + "' 'currency=" + ScreenText(CurrencyWord(price->currency)) + "'");
}

void GirlDataEditor::Reflect(engine::TypeBuilder<GirlDataEditor>& t) {
  t.Field("Property", &GirlDataEditor::Property)
      .Field("Value", &GirlDataEditor::Value)
      .Field("showOnlyWhenOwned", &GirlDataEditor::showOnlyWhenOwned)
      .Field("removes", &GirlDataEditor::removes)
      .Field("setDefaultColor", &GirlDataEditor::setDefaultColor)
      .Method("Reflesh", &GirlDataEditor::Reflesh)
      .Method("RefleshAll", &GirlDataEditor::RefleshAll)
      .Method("MarketItemsFirst", &GirlDataEditor::MarketItemsFirst)
      .Method("MarketItemsLast", &GirlDataEditor::MarketItemsLast)
      .Method("Click", &GirlDataEditor::Click);
}

}  // namespace Loom::Avatar
