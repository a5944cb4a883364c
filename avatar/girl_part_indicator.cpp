/*
 * Shows or hides all indicators in the scene that share this one's group, itself included. Hidden
 * indicators are searched too, since a group that was switched off could not be found and shown
 * again otherwise.
 */
#include "avatar/girl_part_indicator.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"

namespace Loom::Avatar {

void GirlPartIndicator::SetActiveGroup(bool state) {
  engine::Log::Info(std::string("GirlPartIndicator SetActive ") + (state ? "True" : "False") + " for : " + group);
  // Collect first: showing an indicator may wake components that change the tree.
  std::vector<engine::Handle<engine::GameObject>> targets;
  for (GirlPartIndicator* i : scene().FindObjectsOfType<GirlPartIndicator>(/*includeHidden=*/true))
    if (i->group == group) targets.emplace_back(&i->gameObject());
  // Activating one target may remove another, so each handle is tested just before use.
  for (auto& h : targets)
    if (h) h->SetActive(state);
}

void GirlPartIndicator::Reflect(engine::TypeBuilder<GirlPartIndicator>& t) {
  t.Field("group", &GirlPartIndicator::group)
      .Method("SetActiveGroup", &GirlPartIndicator::SetActiveGroup)
      .Method("EnableGroup", &GirlPartIndicator::EnableGroup)
      .Method("DisableGroup", &GirlPartIndicator::DisableGroup);
}

}  // namespace Loom::Avatar
