// VolumeGroup: a per-group volume (music, effects, ...) for the audio source on its object,
// beside the master volume. Volumes are stored by group name in the persistent state
// (VolumeGroups); the audio source takes 0..1 (a settings slider runs 0..1), and a group never
// stored before starts at 100, which plays at full volume. Setting a group's volume re-applies
// every group in the scene. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
class Slider;
}  // namespace engine

namespace Loom::Rewards {

class VolumeGroup : public engine::Component {
  DRESSUP_COMPONENT(VolumeGroup, engine::Component)

 public:
  std::string GroupName;
  static std::string& selectedGroup();  // "main" at start

  static float GetVolume(const std::string& name);
  float GetVolume() const { return GetVolume(GroupName); }
  void GetVolume(engine::Slider* slider) const;
  float GetSelectedVolume() const { return GetVolume(selectedGroup()); }

  static void SetVolume(const std::string& name, float volume);
  void SetVolume(float volume) const { SetVolume(GroupName, volume); }
  // The settings screen's group switch and its slider (on any group's component).
  void SelectGroup(const std::string& group) const { selectedGroup() = group; }
  void SetSelectedVolume(float volume) const { SetVolume(selectedGroup(), volume); }
  // Applies this group's volume to the audio source on this object.
  void SetVolume();

  void OnEnable() override;

  static void Reflect(engine::TypeBuilder<VolumeGroup>& t);

 private:
  engine::Handle<engine::AudioSource> src_;
};

}  // namespace Loom::Rewards
