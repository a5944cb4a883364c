// Tests' design panel: a hidden "Panel" object carrying a GirlProfileManager with every
// scene part it drives (buttons with a Button, labels with a Text, a likers table whose hidden
// "Row" template has "Name" and "Time" labels).
#pragma once

#include <vector>

#include "backend/kestrel_image_loader.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "sharing/girl_profile_manager.h"

namespace Loom::Sharing::testing {

inline GirlProfileManager* BuildPanel(GirlServerManager* server) {
  auto* root = engine::GameObject::Create("Panel");
  root->SetActive(false);
  auto object = [&](const char* name, bool button = false) {
    auto* o = engine::GameObject::Create(name, root);
    if (button) o->AddComponent<engine::Button>();
    return o;
  };
  auto label = [&](const char* name, engine::GameObject* parent = nullptr) {
    return engine::GameObject::Create(name, parent ? parent : root)->AddComponent<engine::Text>();
  };
  auto* panel = root->AddComponent<GirlProfileManager>();
  panel->server = server;
  panel->next = object("Next", true);
  panel->back = object("Back", true);
  panel->loading = object("Loading");
  panel->like = object("Like", true);
  panel->unlike = object("Unlike", true);
  panel->trash = object("Trash", true);
  panel->profileTab = object("ProfileTab");
  panel->combineTab = object("CombineTab");
  panel->backToProfile = object("BackToProfile");
  panel->backToPreviousPanel = object("BackToPrevious");
  panel->ShowCombines = object("ShowCombines");
  panel->index_text = label("Index");
  panel->like_count = label("LikeCount");
  panel->totallike_count = label("TotalLikes");
  panel->sp = label("StylePoints");
  panel->title = label("Title");
  panel->profileName = label("ProfileName");
  panel->profilePhoto = object("Photo")->AddComponent<Kestrel::KestrelImageLoader>();
  panel->likers_table = object("Likers");
  auto* proto = engine::GameObject::Create("Row", panel->likers_table.get());
  label("Name", proto);
  label("Time", proto);
  proto->SetActive(false);
  panel->likers_proto = proto;
  panel->likers_notFound = object("NoLikes");
  return panel;
}

// Shown rows of the likers table, the template and rows on their way out excluded.
inline std::vector<engine::GameObject*> LikerRows(const GirlProfileManager& panel) {
  std::vector<engine::GameObject*> out;
  for (const auto& c : panel.likers_table->children())
    if (c->activeSelf() && !c->IsBeingDestroyed()) out.push_back(c.get());
  return out;
}

}  // namespace Loom::Sharing::testing
