/*
 * Plays short sine tones by mixing a shared list of voices in SDL's audio callback. Start opens
 * the device on first use and adds a voice, Mix consumes the voices sample by sample and drops
 * finished ones, and the other calls look voices up by source. Both threads touch the list, so
 * callers hold Lock while using it.
 */
#include "engine/render/sdl/sdl_audio.h"

#include <SDL.h>

#include <cmath>
#include <mutex>
#include <vector>

#include "engine/log/log.h"

namespace engine::sdl {

namespace {

constexpr int kRate = 44100;
constexpr double kToneSeconds = 0.12;

struct Voice {
  std::uint64_t source = 0;
  float gain = 1;
  double phase = 0, step = 0;
  int remaining = 0, total = 0;
  bool loop = false;
};

struct Device {
  SDL_AudioDeviceID id = 0;
  bool tried = false;
  std::vector<Voice> voices;  // touched under SDL_LockAudioDevice only
};

Device& Dev() {
  static auto* d = new Device;  // the audio thread may still run during exit
  return *d;
}

void Mix(void*, Uint8* stream, int len) {
  auto* out = reinterpret_cast<float*>(stream);
  // The device is mono, so each float is a whole frame.
  const int frames = len / static_cast<int>(sizeof(float));
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : Dev().voices) {
    for (int i = 0; i < frames && v.remaining > 0; ++i) {
      // A sine with a quick attack and a linear fade, so it clicks softly instead of popping.
      const int done = v.total - v.remaining;
      // The volume rises over the first 200 samples, about 4.5 ms, while the second factor falls
      // from 1 to 0 over the tone.
      const float env = std::min(1.0f, done / 200.0f) * (static_cast<float>(v.remaining) / v.total);
      out[i] += static_cast<float>(std::sin(v.phase)) * 0.25f * v.gain * env;
      v.phase += v.step;
      // A looping voice restarts its envelope but keeps its phase, so the sine itself runs on.
      if (--v.remaining == 0 && v.loop) v.remaining = v.total;
    }
  }
  std::erase_if(Dev().voices, [](const Voice& v) { return v.remaining <= 0; });
}

bool Open() {
  Device& d = Dev();
  // A failed attempt is remembered too, so the device is not tried again on every sound.
  if (d.tried) return d.id != 0;
  d.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("No audio (") + SDL_GetError() + "); sounds are silent");
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = Mix;
  // The final 0 allows no format changes, so SDL converts if needed and Mix can rely on mono
  // floats.
  d.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!d.id) {
    Log::Info(std::string("No audio device (") + SDL_GetError() + "); sounds are silent");
    return false;
  }
  // SDL opens devices paused; this starts the callback.
  SDL_PauseAudioDevice(d.id, 0);
  return true;
}

// SDL does not run the callback while the device is locked, so the list is stable for this
// object's lifetime.
struct Lock {
  Lock() { SDL_LockAudioDevice(Dev().id); }
  ~Lock() { SDL_UnlockAudioDevice(Dev().id); }
};

}  // namespace

AudioMixer& AudioMixer::Get() {
  static AudioMixer m;
  return m;
}

bool AudioMixer::hasDevice() { return Open(); }

bool AudioMixer::Start(std::uint64_t source, float gain, float pitch, bool loop) {
  if (!Open()) return false;
  Lock lock;
  auto& vs = Dev().voices;
  // Removing the old voice first keeps one voice per source and makes a second Start a restart.
  std::erase_if(vs, [&](const Voice& v) { return v.source == source; });
  Voice v;
  v.source = source;
  v.gain = gain;
  // Phase advance per sample in radians. Pitch 1 gives 660 Hz, about 0.094, and the clamp limits
  // the tone to 66..2640 Hz.
  v.step = 2 * M_PI * 660.0 * std::clamp(pitch, 0.1f, 4.0f) / kRate;
  v.total = v.remaining = static_cast<int>(kToneSeconds * kRate);
  v.loop = loop;
  vs.push_back(v);
  return true;
}

void AudioMixer::Stop(std::uint64_t source) {
  // Tests the id instead of calling Open, so stopping a sound does not open the device.
  if (!Dev().id) return;
  Lock lock;
  std::erase_if(Dev().voices, [&](const Voice& v) { return v.source == source; });
}

bool AudioMixer::IsPlaying(std::uint64_t source) {
  if (!Dev().id) return false;
  Lock lock;
  for (const Voice& v : Dev().voices)
    if (v.source == source) return true;
  return false;
}

void AudioMixer::SetGain(std::uint64_t source, float gain) {
  if (!Dev().id) return;
  Lock lock;
  for (Voice& v : Dev().voices)
    if (v.source == source) v.gain = gain;
}

}  // namespace engine::sdl
