// The game services: volume and mute, quality, time scale and pause, quit, addresses,
// battery, vibration, screenshots and sharing.
#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/platform/files.h"
#include "engine/render/texture.h"
#include "engine/time/time.h"
#include "events/testing/hub_fixture.h"
#ifdef DRESSUP_EVENTS_WITH_UI
#include "engine/ui/slider.h"
#endif

namespace Loom::GMES {
namespace {

using Bullets = std::vector<std::string>;

// Gives each test a finished hub and clears the log after creation, so that Fired() starts without
// the creation bullets.
class ServicesTest : public testing::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    hub_ = MakeHub();
    log_.Clear();
  }
  Bullets Fired() const { return log_.After("FireEvent : "); }
  GameManager* hub_ = nullptr;
};

// The second Mute starts from volume 0, which setVolume takes as leaving silence, so it announces
// "Game/Unmuted" and then "Game/Muted" again.
TEST_F(ServicesTest, MuteTwiceAnnouncesUnmutedThenMuted) {
  hub_->Mute();
  EXPECT_EQ(Fired(), (Bullets{"Game/setVolume 0", "Game/Muted"}));
  log_.Clear();
  hub_->Mute();
  EXPECT_EQ(Fired(), (Bullets{"Game/setVolume 0", "Game/Unmuted", "Game/Muted"}));
  EXPECT_EQ(Loom::DB::Database::Instance()->Volume, 0);
}

TEST_F(ServicesTest, VolumeTable) {
  struct Case {
    float start, set;
    Bullets fired;
  };
  for (const Case& c : {Case{1, 0.5f, {"Game/setVolume 0.5"}}, Case{0, 0.25f, {"Game/setVolume 0.25", "Game/Unmuted"}},
                        Case{0.5f, 1, {"Game/setVolume 1"}}, Case{1, 0, {"Game/setVolume 0", "Game/Muted"}}}) {
    // Set directly on the audio listener, so the starting volume fires no bullets of its own.
    engine::AudioListener::SetVolume(c.start);
    log_.Clear();
    hub_->setVolume(c.set);
    EXPECT_EQ(Fired(), c.fired) << c.start << " -> " << c.set;
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), c.set);
    EXPECT_FLOAT_EQ(Loom::DB::Database::Instance()->Volume, c.set);
  }
}

// ToggleMute only tells 0 from not 0, and Unmute always means 1: the 0.3 set in between is not
// restored.
TEST_F(ServicesTest, ToggleMuteAndUnmute) {
  hub_->ToggleMute();
  EXPECT_EQ(engine::AudioListener::volume(), 0);
  hub_->ToggleMute();
  EXPECT_EQ(engine::AudioListener::volume(), 1);
  hub_->setVolume(0.3f);
  hub_->Unmute();
  EXPECT_EQ(engine::AudioListener::volume(), 1);
}

// The save sits between applying the level and announcing it, which places its two bullets ahead
// of "Game/QualitySetted 1".
TEST_F(ServicesTest, QualityIsStoredAppliedSavedAndAnnounced) {
  hub_->SetQuality(1);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(Loom::DB::Database::Instance()->QualityLevel, 1);
  EXPECT_EQ(Fired(), (Bullets{"Database/OnSave", "Database/Saved", "Game/QualitySetted 1"}));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "database.json"));
}

TEST_F(ServicesTest, PauseAnnouncesTheTimeScaleFirst) {
  hub_->Pause();
  EXPECT_EQ(Fired(), (Bullets{"Game/settedTimeScale 0", "Game/Paused"}));
  EXPECT_EQ(engine::Time::timeScale(), 0);
  log_.Clear();
  hub_->Unpause();
  EXPECT_EQ(Fired(), (Bullets{"Game/settedTimeScale 1", "Game/Unpaused"}));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  log_.Clear();
  hub_->setTimeScale(0.5f);
  EXPECT_EQ(Fired(), (Bullets{"Game/settedTimeScale 0.5"}));
}

TEST_F(ServicesTest, TimeScaleBulletGoesOutBeforeTheChange) {
  // -1 is no scale used here, so a listener that never ran would fail the test; 1 is the scale
  // before the change.
  double seen = -1;
  hub_->AddListener("Game/settedTimeScale", [&] { seen = engine::Time::timeScale(); });
  hub_->setTimeScale(0.25f);
  EXPECT_EQ(seen, 1);
}

TEST_F(ServicesTest, ExitSavesThenQuits) {
  // Starts as true so that the check below also fails if "Database/Saved" never reaches the
  // listener.
  bool quitAtSave = true;
  hub_->AddListener("Database/Saved", [&] { quitAtSave = engine::Application::QuitRequested(); });
  hub_->ExitGame();
  EXPECT_EQ(Fired(), (Bullets{"Game/Exiting", "Database/OnSave", "Database/Saved"}));
  EXPECT_FALSE(quitAtSave);
  EXPECT_TRUE(engine::Application::QuitRequested());
}

// The space and the semicolon must reach the device and the bullet unchanged. The command is a
// list with the address as an element of its own, so no shell splits it.
TEST_F(ServicesTest, OpenURLPassesOneArgumentAndAnnounces) {
  hub_->OpenURL("https://example.com/a b;rm -rf ~");
  ASSERT_EQ(device_->openURLCalls.size(), 1u);
  EXPECT_EQ(device_->openURLCalls[0], "https://example.com/a b;rm -rf ~");
  EXPECT_EQ(Fired(), (Bullets{"Game/OpenedURL https://example.com/a b;rm -rf ~"}));
  EXPECT_EQ(engine::OpenURLCommand("https://x.y"), (std::vector<std::string>{"xdg-open", "https://x.y"}));
}

TEST_F(ServicesTest, Vibrates) {
  hub_->Vibrate();
  EXPECT_EQ(device_->vibrations, 1);
}

#ifdef DRESSUP_EVENTS_WITH_UI
TEST_F(ServicesTest, SlidersShowVolumeAndBattery) {
  auto* slider = engine::GameObject::Create("S")->AddComponent<engine::Slider>();
  // Widens the range so that the -1 of a missing battery can be shown as a value.
  slider->SetMinValue(-1);
  hub_->setVolume(0.4f);
  hub_->getVolume(slider);
  EXPECT_FLOAT_EQ(slider->value(), 0.4f);
  device_->batteryLevel = 0.75f;
  hub_->getBatteryLevel(slider);
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  device_->batteryLevel = -1;  // a desktop without a battery
  hub_->getBatteryLevel(slider);
  EXPECT_FLOAT_EQ(slider->value(), -1);
  hub_->getVolume(nullptr);  // a scene wiring mistake: logged, no crash
  EXPECT_TRUE(log_.Has(engine::LogType::Error, "GameManager getVolume has no slider"));
}
#endif

// The parts are simply joined: 2025, 3, 7, 9, 5, 3 become 202537953.
TEST(ScreenshotName, NumbersWithoutPaddingOrSeparators) {
  EXPECT_EQ(ScreenshotNameFor(2025, 3, 7, 9, 5, 3), "screenshot202537953.png");
  EXPECT_EQ(ScreenshotNameFor(2024, 12, 31, 23, 59, 58), "screenshot20241231235958.png");
}

// No frame runs between the call and the read, so the file must be written at once. A PNG begins
// with an eight-byte signature whose bytes 1 to 3 are the letters P, N, G.
TEST_F(ServicesTest, ScreenshotIsWrittenAsPngInTheDataFolder) {
  hub_->TakeScreenShot("flat.png");
  auto bytes = engine::Files::ReadAllBytes(folder_ / "flat.png");
  ASSERT_TRUE(bytes);
  ASSERT_GE(bytes->size(), 8u);
  EXPECT_EQ((*bytes)[1], 'P');
  EXPECT_EQ((*bytes)[2], 'N');
  EXPECT_EQ((*bytes)[3], 'G');
}

// A null label is allowed, and the picture is still shared. The request appears only after frames
// have run, since the capture waits for the frame to be drawn.
TEST_F(ServicesTest, ShareScreenshotAfterTheFrameIsDrawn) {
  hub_->ShareScreenshotWithText(nullptr);
  EXPECT_TRUE(share_->requests.empty());  // waits for the end of the frame
  Frames(3);
  ASSERT_EQ(share_->requests.size(), 1u);
  const auto& r = share_->requests[0];
  EXPECT_EQ(r.mimeType, "image/png");
  EXPECT_EQ(r.subject, "");
  EXPECT_EQ(r.url, "");
  EXPECT_EQ(r.chooserTitle, "");
  EXPECT_TRUE(std::filesystem::exists(r.filePath));
  // rfind with position 0 can match only at the start, so this tests that the path begins with the
  // data folder and "screenshot".
  EXPECT_EQ(r.filePath.rfind(folder_.string() + "/screenshot", 0), 0u);
}

// The log line comes at once, the gallery entry only after frames have run. The entry points at
// the screenshot file already in the data folder.
TEST_F(ServicesTest, GallerySaveUsesTheProductAlbum) {
  hub_->SaveImageToGallery();
  EXPECT_TRUE(log_.Has(engine::LogType::Info, "SaveImageToGallery" + engine::DataFolder::Path().string()));
  Frames(3);
  ASSERT_EQ(gallery_->saved.size(), 1u);
  EXPECT_EQ(gallery_->saved[0].album, "Dress Up");
  EXPECT_EQ(gallery_->saved[0].existingFile, engine::DataFolder::Path().string() + "/" + gallery_->saved[0].fileName);
}

TEST_F(ServicesTest, ShareGameWritesThePictureOnce) {
  auto* tex = static_cast<engine::Texture*>(engine::Assets::Adopt(std::make_unique<engine::Texture>(2, 2)));
  hub_->gameImageForShare = tex;
  hub_->ShareGame();
  auto first = engine::Files::ReadAllBytes(folder_ / "gameImage.png");
  ASSERT_TRUE(first);
  // Changes the texture after the first share. Equal file bytes afterwards show that an existing
  // gameImage.png is reused, not rewritten, while each call still sends its own request.
  tex->SetPixel(0, 0, engine::Color{1, 0, 0, 1});
  hub_->ShareGame();
  EXPECT_EQ(engine::Files::ReadAllBytes(folder_ / "gameImage.png"), first);
  ASSERT_EQ(share_->requests.size(), 2u);
  EXPECT_EQ(share_->requests[1].filePath, engine::DataFolder::Path().string() + "/gameImage.png");
  EXPECT_EQ(share_->requests[1].mimeType, "image/png");
}

}  // namespace
}  // namespace Loom::GMES
