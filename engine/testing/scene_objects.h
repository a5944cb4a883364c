// Small scene pieces for screen tests: labels and buttons made under a parent, the shown rows
// of a list and what a row's label says.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace engine::testing {

inline GameObject* Label(const std::string& name, GameObject* parent, const std::string& text = "") {
  GameObject* o = GameObject::Create(name, parent);
  o->AddComponent<Text>()->SetText(text);
  return o;
}

inline GameObject* ButtonAt(const std::string& name, GameObject* parent) {
  GameObject* o = GameObject::Create(name, parent);
  o->AddComponent<Button>();
  return o;
}

// The children of `table` that are shown and not on their way out (the rows a player sees).
inline std::vector<GameObject*> Rows(GameObject* table) {
  std::vector<GameObject*> out;
  for (const auto& c : table->children())
    if (c->activeSelf() && !c->IsBeingDestroyed()) out.push_back(c.get());
  return out;
}

inline std::string Text(GameObject* row, const char* path) { return row->Find(path)->GetComponent<engine::Text>()->text(); }

inline bool Shown(GameObject* row, const char* path) { return row->Find(path)->activeSelf(); }

}  // namespace engine::testing
