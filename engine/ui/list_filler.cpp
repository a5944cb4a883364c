/*
 * Clones a template row under a parent and labels the copies. Nothing is cleared first, so calling
 * Fill again adds another set, numbered from 0.
 */
#include "engine/ui/list_filler.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/ui/text.h"

namespace engine {

void ListFiller::Fill() {
  GameObject* row = rowTemplate.get();
  if (!row) {
    Log::Warning(gameObject().name() + ": ListFiller has no row template");
    return;
  }
  GameObject* parent = content.get() ? content.get() : &gameObject();
  // The cap works on a copy, so `count` keeps its value; zero or less adds no rows.
  int n = count;
  if (n > kMaxRows) {
    Log::Warning(gameObject().name() + ": ListFiller count " + std::to_string(n) + " cut to " + std::to_string(kMaxRows));
    n = kMaxRows;
  }
  for (int i = 0; i < n; ++i) {
    GameObject* copy = scene().Instantiate(*row, parent);
    copy->setName("Row " + std::to_string(i));
    // Without a prefix the label keeps the template's text.
    if (!labelPrefix.empty())
      if (Text* t = copy->GetComponentInChildren<Text>(true)) t->SetText(labelPrefix + std::to_string(i));
    // Shown last, once name and label are set.
    copy->SetActive(true);
  }
}

void ListFiller::Reflect(TypeBuilder<ListFiller>& t) {
  t.Field("rowTemplate", &ListFiller::rowTemplate)
      .Field("content", &ListFiller::content)
      .Field("count", &ListFiller::count)
      .Field("labelPrefix", &ListFiller::labelPrefix)
      .Method("Fill", &ListFiller::Fill);
}

}  // namespace engine
