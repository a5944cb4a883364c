// A sound source. The game has no recorded clips yet, so Play() sounds a short generated
// tone (a soft click) through SDL audio at volume x master volume; with no audio device it
// is silent and says so once in the log. Play and Stop are main-thread calls; mixing runs
// on SDL's audio thread.
#pragma once

#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
  DRESSUP_COMPONENT(AudioSource, Component)

 public:
  ~AudioSource() override;

  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;
  float pitch = 1;  // scales the tone's frequency

  void Play();
  void Stop();
  bool isPlaying() const;

  void Awake() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<AudioSource>& t);

 private:
  float volume_ = 1;
};

}  // namespace engine
