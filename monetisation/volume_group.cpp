/*
 * Reads and writes group volumes in the database and applies them to audio sources. A change is
 * stored first, then each VolumeGroup in the current scene reads its own group again; a component
 * also does so when enabled.
 */
#include "monetisation/volume_group.h"

#include "db/database.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/audio_source.h"
#include "engine/ui/slider.h"

namespace Loom::Rewards {

std::string& VolumeGroup::selectedGroup() {
  static std::string group = "main";
  return group;
}

float VolumeGroup::GetVolume(const std::string& name) {
  auto& groups = DB::Database::Instance()->VolumeGroups;
  // emplace leaves an existing value alone, so merely asking for an unknown name stores it at 100.
  auto [it, added] = groups.emplace(name, 100.0f);
  return it->second;
}

void VolumeGroup::GetVolume(engine::Slider* slider) const {
  if (slider) slider->SetValue(GetVolume());
}

void VolumeGroup::SetVolume(const std::string& name, float volume) {
  DB::Database::Instance()->VolumeGroups[name] = volume;
  engine::Scene* scene = engine::Scene::Current();
  // Without a scene the value is still stored, and components pick it up in OnEnable.
  if (!scene) return;
  for (VolumeGroup* g : scene->FindObjectsOfType<VolumeGroup>()) g->SetVolume();
}

void VolumeGroup::SetVolume() {
  // Looked up on first use and kept; while none is found, each call tries again.
  if (!src_) src_ = engine::Handle<engine::AudioSource>(gameObject().GetComponent<engine::AudioSource>());
  if (auto* s = src_.get()) s->SetVolume(GetVolume(GroupName));
}

void VolumeGroup::OnEnable() { SetVolume(); }

void VolumeGroup::Reflect(engine::TypeBuilder<VolumeGroup>& t) {
  using V = VolumeGroup;
  // The casts choose among overloads that share one reflected name.
  t.Field("GroupName", &V::GroupName)
      .Method("GetVolume", static_cast<float (V::*)() const>(&V::GetVolume))
      .Method("SetVolume", static_cast<void (V::*)(float) const>(&V::SetVolume))
      .Method("SetVolume", static_cast<void (V::*)()>(&V::SetVolume))
      .Method("GetVolume", static_cast<void (V::*)(engine::Slider*) const>(&V::GetVolume))
      .Method("SelectGroup", &V::SelectGroup)
      .Method("SetSelectedVolume", &V::SetSelectedVolume)
      .Method("GetSelectedVolume", &V::GetSelectedVolume);
}

}  // namespace Loom::Rewards
