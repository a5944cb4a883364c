/*
 * Forwards playback of each source to the shared SDL mixer, which knows a source only by its key.
 * The master volume is one file-level number, and the gain sent to the mixer is source volume
 * times master, worked out in Play and SetVolume.
 */
#include "engine/render/audio_source.h"

#include <algorithm>

#include "engine/render/audio_listener.h"
#include "engine/render/sdl/sdl_audio.h"

namespace engine {

namespace {
float master = 1;
// Keeps the low 32 bits, so a negative id loses its sign extension: -1 becomes 0xFFFFFFFF.
std::uint64_t Key(const Object* o) { return static_cast<std::uint64_t>(o->GetInstanceID()) & 0xFFFFFFFFu; }
}  // namespace

float AudioListener::volume() { return master; }
void AudioListener::SetVolume(float v) { master = std::clamp(v, 0.0f, 1.0f); }
void AudioListener::Reflect(TypeBuilder<AudioListener>& t) {
  t.Static("GetVolume", &AudioListener::volume).Static("SetVolume", &AudioListener::SetVolume);
}

// Stops the sound by key, so the mixer is not left playing for an object that is gone.
AudioSource::~AudioSource() { sdl::AudioMixer::Get().Stop(Key(this)); }

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  // Muting sends gain 0 but keeps `volume_`. Unmuted, a volume of 0.5 under a master of 0.5 sends
  // 0.25.
  sdl::AudioMixer::Get().SetGain(Key(this), mute ? 0 : volume_ * AudioListener::volume());
}

void AudioSource::Play() {
  sdl::AudioMixer::Get().Start(Key(this), mute ? 0 : volume_ * AudioListener::volume(), pitch, loop);
}
void AudioSource::Stop() { sdl::AudioMixer::Get().Stop(Key(this)); }
bool AudioSource::isPlaying() const { return sdl::AudioMixer::Get().IsPlaying(Key(this)); }

void AudioSource::Awake() {
  if (playOnAwake) Play();
}
void AudioSource::OnDisable() { Stop(); }

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Property("volume", &AudioSource::volume, &AudioSource::SetVolume, true)
      .Field("mute", &AudioSource::mute)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("pitch", &AudioSource::pitch)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .ReadOnly("isPlaying", &AudioSource::isPlaying);
}

}  // namespace engine
