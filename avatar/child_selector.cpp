#include "avatar/child_selector.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace Loom::Avatar {

void ChildSelector::Select(const std::string& child_name) {
  bool found = false;
  // Each child's flag is set once to its final state, so a look that stays on is not
  // hidden and woken again (that would restart its pieces and cost a refresh each time).
  for (const auto& c : gameObject().children()) {
    const bool on = c->name() == child_name;
    found |= on;
    if (c->activeSelf() != on) c->SetActive(on);
  }
  if (!found) engine::Log::Warning("ChildSelector not found : " + child_name);
}

void ChildSelector::OpenSelfAndSelect(const std::string& child_name) {
  gameObject().SetActive(true);
  Select(child_name);
}

void ChildSelector::Reflect(engine::TypeBuilder<ChildSelector>& t) {
  t.Method("Select", &ChildSelector::Select).Method("OpenSelfAndSelect", &ChildSelector::OpenSelfAndSelect);
}

}  // namespace Loom::Avatar
