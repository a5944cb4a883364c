/*
 * Keeps a chosen index in step with a caption label and opens a temporary list to pick from.
 * Changes of value go through Set, which clamps, redraws the caption and then notifies. Show
 * builds a blocker and a scrolling list from scratch under the root canvas, and Hide destroys
 * both, so nothing of the list is kept between openings. Handles to those two objects are the only
 * record that the list is open.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/ui/box_layout_group.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine {

void Dropdown::Set(int v, bool notify) {
  if (!awake_) {
    value_ = v;  // the scene may set the value before the options; Awake clamps it
    return;
  }
  const int n = static_cast<int>(options.size());
  // With three options 7 becomes 2; with none the index is 0.
  v = n ? std::clamp(v, 0, n - 1) : 0;
  if (v == value_) {
    // The caption is redrawn even for the same index, because the option's text may have been
    // rewritten.
    RefreshShownValue();
    return;
  }
  value_ = v;
  RefreshShownValue();
  // Comes last, so listeners see the new value and the new caption.
  if (notify) onValueChanged.Invoke(Value(value_));
}
void Dropdown::SetValue(int v) { Set(v, awake_); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::RefreshShownValue() {
  Text* t = captionText.get();
  if (!t) return;
  // Covers an empty or shortened options list, which leaves the caption blank.
  const bool valid = value_ >= 0 && value_ < static_cast<int>(options.size());
  t->SetText(valid ? options[value_] : std::string());
}

std::string Dropdown::captionTextValue() const {
  Text* t = captionText.get();
  return t ? t->text() : std::string();
}

void Dropdown::AddOptions(std::vector<std::string> more) {
  options.insert(options.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // Resets the index without raising onValueChanged.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsInteractable()) return;
  if (isShown()) Hide();
  else Show();
}

void Dropdown::Show() {
  if (isShown() || !IsInteractable()) return;
  RectTransform* self = AsRect(transform());
  Canvas* canvas = nullptr;
  // The walk doesn't stop at the first match, so the topmost root canvas above the control is the
  // one used.
  for (GameObject* o = &gameObject(); o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) canvas = c;
  if (!self || !canvas || !canvas->rectTransform()) {
    Log::Warning(gameObject().name() + ": a Dropdown needs a canvas above it to open its list");
    return;
  }
  GameObject* root = &canvas->gameObject();
  const TypeInfo& rt = TypeInfoOf<RectTransform>();
  // The list goes on the root canvas, in its units (a scaled canvas's are not pixels), hanging
  // below the dropdown from its start corner (the right one under right-to-left layout).
  const Rect px = self->worldRect();
  // Turns pixels into canvas units for sizes: 400 pixels at scale 2 are 200 units. The list's
  // position below is set from the unconverted px.
  const float k = canvas->rectTransform()->worldScale();
  const Rect r{px.x, px.y, px.width / k, px.height / k};
  // The minimum of 20 applies only when the height is taken from the control; an explicit
  // itemHeight is used as it is.
  const float rowH = itemHeight > 0 ? itemHeight : std::max(20.0f, r.height);
  const int n = static_cast<int>(options.size());
  if (n > 1000) Log::Warning(gameObject().name() + ": a Dropdown with " + std::to_string(n) + " options opens slowly");

  // The blocker closes the list on a tap anywhere else.
  GameObject* blocker = GameObject::Create("Blocker", root, rt);
  auto* brt = AsRect(*blocker);
  brt->SetAnchorMin({0, 0});
  brt->SetAnchorMax({1, 1});
  brt->SetSizeDelta({0, 0});
  brt->SetAnchoredPosition({0, 0});
  // Fully transparent, yet it still gives the button an area to be tapped.
  blocker->AddComponent<Image>()->SetColor({0, 0, 0, 0});
  // The list is not a child of the dropdown and could outlive it, so listeners hold a handle and
  // check it, not a bare pointer.
  Handle<Dropdown> me(this);
  blocker->AddComponent<Button>()->onClick.AddListener([me] {
    if (Dropdown* d = me.get()) d->Hide();
  });

  // The list: a viewport at most maxVisibleItems high, scrolling a column of rows.
  const float listH = rowH * std::clamp(n, 1, std::max(1, maxVisibleItems));
  GameObject* list = GameObject::Create("Dropdown List", root, rt);
  auto* lrt = AsRect(*list);
  lrt->SetAnchorMin({0, 0});
  lrt->SetAnchorMax({0, 0});
  lrt->SetPivot({0, 1});
  lrt->SetSizeDelta({r.width, listH});
  lrt->SetPosition({lrt->mirrored() ? px.xMax() : px.x, px.y, 0});
  list->AddComponent<Image>()->SetColor({1, 1, 1, 1});
  list->AddComponent<RectMask2D>();
  GameObject* content = GameObject::Create("Content", list, rt);
  auto* crt = AsRect(*content);
  crt->SetAnchorMin({0, 1});
  crt->SetAnchorMax({1, 1});
  crt->SetPivot({0.5f, 1});
  // Full height of all rows: twelve at 30 make 360, so a list 240 high has 120 left to scroll.
  crt->SetSizeDelta({0, rowH * n});
  crt->SetAnchoredPosition({0, 0});
  auto* column = content->AddComponent<VerticalLayoutGroup>();
  column->SetChildForceExpandHeight(false);
  auto* scroll = list->AddComponent<ScrollRect>();
  scroll->content = crt;
  scroll->horizontal = false;
  scroll->movementType = MovementType::Clamped;

  Text* caption = captionText.get();
  // Rows are a snapshot: options changed while the list is open show up at the next opening.
  for (int i = 0; i < n; ++i) {
    GameObject* row = GameObject::Create("Item " + std::to_string(i), content, rt);
    AsRect(*row)->SetSizeDelta({r.width, rowH});
    row->AddComponent<LayoutElement>()->SetPreferredHeight(rowH);
    row->AddComponent<Image>()->SetColor(i == value_ ? Color{0.85f, 0.9f, 1, 1} : Color{1, 1, 1, 1});
    row->AddComponent<Button>()->onClick.AddListener([me, i] {
      if (Dropdown* d = me.get()) {
        // Closes first, so onValueChanged listeners find the list already gone, and one that opens
        // it again isn't undone here.
        d->Hide();
        d->SetValue(i);
      }
    });
    GameObject* label = GameObject::Create("Text", row, rt);
    auto* lr = AsRect(*label);
    lr->SetAnchorMin({0, 0});
    lr->SetAnchorMax({1, 1});
    lr->SetSizeDelta({-16, 0});
    auto* t = label->AddComponent<Text>();
    // Rows copy the caption's look; without a caption they keep the defaults of Text.
    if (caption) {
      t->SetFont(caption->font());
      t->SetFontSize(caption->fontSize());
      t->SetColor(caption->color());
    }
    t->SetAlignment(TextAnchor::MiddleLeft);
    t->raycastTarget = false;
    t->SetText(options[i]);
  }
  list_ = list;
  blocker_ = blocker;
}

void Dropdown::Hide() {
  if (GameObject* l = list_.get()) l->scene().Destroy(l);
  if (GameObject* b = blocker_.get()) b->scene().Destroy(b);
  // Clearing the handles makes isShown() false at once, and a repeated Hide does nothing.
  list_ = nullptr;
  blocker_ = nullptr;
}

void Dropdown::Awake() {
  Selectable::Awake();
  awake_ = true;
  const int n = static_cast<int>(options.size());
  // Now the options are known, so an index stored earlier is brought into range. No event is
  // raised; OnEnable writes the caption.
  value_ = n ? std::clamp(value_, 0, n - 1) : 0;
}
void Dropdown::OnEnable() {
  Selectable::OnEnable();
  RefreshShownValue();
}
void Dropdown::OnDisable() {
  // The list hangs from the canvas, so disabling the dropdown alone would leave it and the blocker
  // on screen.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::Reflect(TypeBuilder<Dropdown>& t) {
  t.Field("options", &Dropdown::options)
      .Field("captionText", &Dropdown::captionText)
      .Field("onValueChanged", &Dropdown::onValueChanged)
      .Field("itemHeight", &Dropdown::itemHeight)
      .Field("maxVisibleItems", &Dropdown::maxVisibleItems)
      .Property("value", &Dropdown::value, &Dropdown::SetValue, true)
      .ReadOnly("captionTextValue", &Dropdown::captionTextValue)
      .Method("SetValue", &Dropdown::SetValue)
      .Method("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify)
      .Method("RefreshShownValue", &Dropdown::RefreshShownValue)
      .Method("AddOptions", &Dropdown::AddOptions)
      .Method("ClearOptions", &Dropdown::ClearOptions)
      .Method("Show", &Dropdown::Show)
      .Method("Hide", &Dropdown::Hide);
}

}  // namespace engine
