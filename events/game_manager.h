// GameManager: the event hub of a scene, and the owner of the periodic save and of the game
// services that screens bind to (volume, quality, pause, time scale, quit, addresses,
// battery, vibration, console, screenshots and sharing).
//
// Dispatch. FireEvent parses a bullet, records its parts in last_event_parameters, hands
// them to the parameter catchers, runs the reactors of the child object whose path under the
// hub equals the event name (FireTransform), then asks every enabled listener. A bullet fired
// while another is being dispatched (from a reactor or a listener) waits in a queue and is
// dispatched after it, in firing order, so dispatch is never re-entrant.
//
// Creation (Awake): Instance, console, stored volume and quality, data-version updates, the
// repeating save in game time, "Game/Start", OnManagerStart, database event bullets.
// Pausing or resuming the application saves.
//
// Main thread only. Other modules fire through the static Fire().
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/database_event.h"
#include "db/database_version_update.h"
#include "engine/assets/data_asset.h"
#include "engine/core/handle.h"
#include "events/game_event_listener.h"
#include "events/gmes_event.h"

namespace engine {
class GameObject;
class Slider;
class Text;
class Texture;
}  // namespace engine

namespace Loom::GMES {

class GameManager : public GameEventListener {
  DRESSUP_COMPONENT(GameManager, GameEventListener)

 public:
  GameManager();
  ~GameManager() override;

  // The hub of the loaded scene (nullptr when there is none or it was destroyed).
  static GameManager* Instance();

  // Designer settings.
  float SavePeriod = 30;
  // String variables that receive the parts of every bullet (0: the name, 1: the first
  // argument, ...). Written through ParameterCatchers (the variables module installs how).
  std::vector<engine::Handle<engine::DataAsset>> parameterCatchers;
  std::vector<Loom::DB::DatabaseVersionUpdate> updates;
  bool consoleEnabled = true;
  bool debug = true;
  // The parts of the last bullet of each event name (parts[0] is the name). Never cleared.
  std::map<std::string, std::vector<std::string>> last_event_parameters;
  engine::Handle<engine::GameObject> console;
  engine::Handle<engine::Text> gameDescriptionForShare;
  engine::Handle<engine::Texture> gameImageForShare;

  // --- Dispatch -------------------------------------------------------------------------
  void FireEvent(const std::string& bullet);
  // Instance()->FireEvent(bullet), or an error line when the scene has no hub.
  static void Fire(const std::string& bullet);
  static std::vector<std::string> ParseBullet(const std::string& bullet);
  // Runs the Explosive components of `event_transform` in order, stopping at the first that
  // returns false. False only when the object is missing.
  static bool FireTransform(engine::GameObject* event_transform, const std::string& bullet);

  GMESEvent_Listener AddListener(const std::string& eventname, GMESEvent callback);
  void RemoveListener(const GMESEvent_Listener& listener);
  // The code listeners of `eventname`: PASS when none were ever added, else runs them all
  // and answers ACCEPT.
  ListenerState OnFire(const std::string& eventname) override;
  virtual void OnManagerStart() {}
  bool isDispatching() const { return locked_; }
  std::size_t queuedCount() const { return eventQueue_.size(); }

  // --- Database ---------------------------------------------------------------------------
  void VersionUpdate();
  void SaveDatabase();
  void ResetDatabase();
  void LoadDatabase(const std::string& source);

  // --- Services -------------------------------------------------------------------------
  void setVolume(float amount);
  void SetQuality(int index);
  void Mute();
  void Unmute();
  void ToggleMute();
  void getVolume(engine::Slider* slider);
  void setTimeScale(float amount);
  void Pause();
  void Unpause();
  void ExitGame();
  void OpenURL(const std::string& URL);
  void getBatteryLevel(engine::Slider* slider);
  void Vibrate();
  // Clones the console template once, its panel hidden. Only when developer tools are allowed
  // (the --console flag): otherwise it says so in the log and loads nothing.
  void LoadConsole();
  void OpenConsole();
  // Shows or hides the console's "Console" child (the back-quote key).
  void ToggleConsole();

  // --- Screenshots and sharing ------------------------------------------------------------
  // "screenshot" + year month day hour minute second (local time, no padding) + ".png".
  std::string ScreenshotName() const;
  // The whole screen as PNG at <data folder>/<path>, now.
  void TakeScreenShot(const std::string& path);
  void ShareScreenshotWithText(engine::Text* text);
  void SaveImageToGallery();
  void ShareGame();

  // Lifecycle.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  // Quitting saves like pausing does (a desktop window can close without a pause first).
  void OnApplicationQuit() override;

  static void Reflect(engine::TypeBuilder<GameManager>& t);

 private:
  void Dispatch(const std::string& bullet);
  void SetCatchers(const std::vector<std::string>& parts);
  void ListenerStep(const std::string& name, bool& handled);
  // The label-free halves of the sharing services (the label types live in the UI layer).
  void ShareScreenshotWithBody(std::string body);
  void ShareGameWithBody(std::string body);
  engine::GameObject* ConsolePanel() const;
  void ShowConsolePanel(engine::GameObject& panel, bool shown);

  bool locked_ = false;
  std::deque<std::string> eventQueue_;
  std::map<std::string, std::vector<GMESEvent_Listener>, std::less<>> event_listeners_;
  std::vector<std::string> parts_;               // parse buffer of the bullet being dispatched
  std::vector<GameEventListener*> listenerScratch_;  // snapshot of the registry per dispatch
  std::vector<std::pair<Loom::DB::DatabaseEventList*, Loom::DB::DatabaseEventList::SubscriptionId>> dbSubscriptions_;
};

// Screenshot file name for a given local date and time (the pure part of ScreenshotName).
std::string ScreenshotNameFor(int year, int month, int day, int hour, int minute, int second);

}  // namespace Loom::GMES
