/*
 * Steps to a neighbouring child by finding the first shown one, working out the next index with
 * wrap-around and passing that child's name to Select. No index is stored, so changes made
 * elsewhere are picked up.
 */
#include "presentation/next_back_list.h"

#include "engine/core/game_object.h"

namespace Loom::Presentation {

namespace {
// Index of the first shown child, or -1.
int FirstShown(const engine::GameObject& o) {
  for (std::size_t i = 0; i < o.childCount(); ++i)
    if (o.child(i)->activeSelf()) return static_cast<int>(i);
  return -1;
}
}  // namespace

void NextBackList::Next() {
  const engine::GameObject& o = gameObject();
  const int n = static_cast<int>(o.childCount());
  if (n == 0) return;
  const int shown = FirstShown(o);
  const int next = shown < 0 || shown == n - 1 ? 0 : shown + 1;
  Select(o.child(next)->name());
}

void NextBackList::Back() {
  const engine::GameObject& o = gameObject();
  const int n = static_cast<int>(o.childCount());
  if (n == 0) return;
  const int shown = FirstShown(o);
  // Covers both -1 (none shown) and 0 (first shown): with three children either gives index 2.
  const int back = shown <= 0 ? n - 1 : shown - 1;
  Select(o.child(back)->name());
}

void NextBackList::Reflect(engine::TypeBuilder<NextBackList>& t) {
  t.Method("Next", &NextBackList::Next).Method("Back", &NextBackList::Back);
}

}  // namespace Loom::Presentation
