// Volumes are clamped, sources play and stop without a device, quality levels clamp.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/captured_log.h"
#include "engine/reflect/registry.h"
#include "engine/render/audio_listener.h"
#include "engine/render/audio_source.h"
#include "engine/render/light.h"
#include "engine/render/quality_settings.h"

namespace engine {
namespace {

// Each pair is an input and the expected result: -1 gives 0 and 7 gives 1, while both ends of the
// range pass unchanged. The old value is put back because the master volume is shared by the whole
// process.
TEST(Audio, MasterVolumeIsClamped) {
  const float old = AudioListener::volume();
  for (auto [in, out] : std::vector<std::pair<float, float>>{{0.5f, 0.5f}, {-1, 0}, {7, 1}, {1, 1}, {0, 0}}) {
    AudioListener::SetVolume(in);
    EXPECT_FLOAT_EQ(AudioListener::volume(), out) << in;
  }
  AudioListener::SetVolume(old);
}

// Covers the default of 1 and both clamps, 100 to 1 and -0.5 to 0. After Play, only the state
// following Stop is checked, which does not depend on a sound having been heard.
TEST(Audio, SourceVolumeIsClampedAndPlaysOnTheDummyDevice) {
  Scene scene;
  ScopedScene scoped(scene);
  auto* src = GameObject::Create("speaker")->AddComponent<AudioSource>();
  EXPECT_FLOAT_EQ(src->volume(), 1);
  src->SetVolume(100);  // a group default of 100 plays at full volume
  EXPECT_FLOAT_EQ(src->volume(), 1);
  src->SetVolume(-0.5f);
  EXPECT_FLOAT_EQ(src->volume(), 0);
  src->SetVolume(0.3f);
  src->Play();
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  // By name too, as scenes and scripts reach it.
  const TypeInfo& t = TypeInfoOf<AudioSource>();
  // Scene data addresses the volume by this string, so renaming the property would break such
  // callers even though the C++ still compiled.
  EXPECT_NE(t.FindProperty("volume"), nullptr);
}

TEST(Quality, LevelsClampAndThereAreAtLeastFour) {
  CapturedLog log;
  // Must hold before the rest runs, since level 3 is valid only with at least four levels.
  ASSERT_GE(QualitySettings::names().size(), 4u);
  QualitySettings::SetQualityLevel(3);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  QualitySettings::SetQualityLevel(99);
  // Levels count from 0, so the highest is the number of names minus one; with four names, 99
  // becomes 3. The request also has to be named in a warning.
  EXPECT_EQ(QualitySettings::GetQualityLevel(), static_cast<int>(QualitySettings::names().size()) - 1);
  EXPECT_TRUE(log.Has(LogType::Warning, {"Quality level 99"}));
  // A negative level clamps to the lowest, 0.
  QualitySettings::SetQualityLevel(-2);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  QualitySettings::SetQualityLevel(3);
}

// Checks that a new light starts at intensity 1 and that a spot angle set on it reads back
// unchanged.
TEST(Light, KeepsItsSettings) {
  Scene scene;
  ScopedScene scoped(scene);
  auto* light = GameObject::Create("sun")->AddComponent<Light>();
  EXPECT_FLOAT_EQ(light->intensity, 1);
  light->spotAngle = 45;
  light->color = {1, 0.9f, 0.8f, 1};
  EXPECT_FLOAT_EQ(light->spotAngle, 45);
}

}  // namespace
}  // namespace engine
