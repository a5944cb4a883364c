// The audio mixer behind AudioSource: one voice per source, a generated tone, mixed on
// SDL's audio thread. The device opens on first use; without one everything is silent.
// Start/Stop/IsPlaying are called from the main thread and lock the device briefly.
#pragma once

#include <cstdint>

namespace engine::sdl {

class AudioMixer {
 public:
  static AudioMixer& Get();
  // Starts (or restarts) the voice of `source`. False when there is no audio device.
  bool Start(std::uint64_t source, float gain, float pitch, bool loop);
  void Stop(std::uint64_t source);
  bool IsPlaying(std::uint64_t source);
  void SetGain(std::uint64_t source, float gain);
  bool hasDevice();

 private:
  AudioMixer() = default;
};

}  // namespace engine::sdl
