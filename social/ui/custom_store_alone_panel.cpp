/*
 * Keeps one panel of this kind open at a time and remembers the way back. Enabling a panel hides
 * the one in `last` and stacks it; GoBack reverses that. Opening A, B and C in turn leaves A and B
 * on the stack, so going back shows B, then A.
 */
#include "social/ui/custom_store_alone_panel.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/input.h"

namespace Loom::Social {

namespace {
// The frame whose back key was used: the panel shown by it must not take the same press again.
std::uint64_t backFrame = ~std::uint64_t{0};
}  // namespace

std::vector<engine::Handle<engine::GameObject>>& CustomStoreAlonePanel::prev() {
  static std::vector<engine::Handle<engine::GameObject>> stack;
  return stack;
}

void CustomStoreAlonePanel::OnEnable() {
  CustomStoreAlonePanel* other = last.get();
  if (other && other != this) {
    engine::GameObject* o = &other->gameObject();
    auto& stack = prev();
    // Removing earlier entries keeps each panel on the stack once, and dead handles are dropped
    // along the way.
    std::erase_if(stack, [o](const engine::Handle<engine::GameObject>& h) { return !h.get() || h.get() == o; });
    stack.emplace_back(o);
    o->SetActive(false);
  }
  // Set after the other panel is hidden, because that panel's OnDisable clears `last`.
  last = engine::Handle<CustomStoreAlonePanel>(this);
}

void CustomStoreAlonePanel::OnDisable() {
  if (last.get() == this) last = {};
}

void CustomStoreAlonePanel::GoBack() {
  auto& stack = prev();
  // Panels destroyed since they were stacked are skipped.
  while (!stack.empty() && !stack.back().get()) stack.pop_back();
  if (stack.empty()) return;
  engine::GameObject* target = stack.back().get();
  stack.pop_back();
  if (CustomStoreAlonePanel* current = last.get()) current->gameObject().SetActive(false);
  // Must be empty before the target is enabled, or its OnEnable would stack the panel just left.
  last = {};
  target->SetActive(true);
}

void CustomStoreAlonePanel::Back() { GoBack(); }

void CustomStoreAlonePanel::Update() {
  // Only the panel on show reacts to the key.
  if (last.get() != this || !engine::Input::GetKeyDown("Escape")) return;
  if (backFrame == engine::Time::frameCount()) return;
  backFrame = engine::Time::frameCount();
  Back();
}

void CustomStoreAlonePanel::Reflect(engine::TypeBuilder<CustomStoreAlonePanel>& t) {
  t.Method("Back", &CustomStoreAlonePanel::Back);
}

}  // namespace Loom::Social
