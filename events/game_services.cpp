// The hub's game services: volume, quality, time scale and pause, quit, addresses, battery,
// vibration and the console overlay.
#include <fmt/format.h>

#include "db/database.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/developer_tools.h"
#include "engine/platform/device.h"
#include "engine/render/audio_listener.h"
#include "engine/render/quality_settings.h"
#include "engine/time/time.h"
#include "events/console_keys.h"
#include "events/game_manager.h"
#include "events/gmes_console.h"

namespace Loom::GMES {

namespace {
// Numbers in bullets read like a designer writes them: 0.5, 1, 0.25.
std::string Number(float v) { return fmt::format("{}", v); }
}  // namespace

void GameManager::setVolume(float amount) {
  FireEvent("Game/setVolume " + Number(amount));
  if (engine::AudioListener::volume() == 0) FireEvent("Game/Unmuted");
  engine::AudioListener::SetVolume(amount);
  Loom::DB::Database::Instance()->Volume = amount;
  if (engine::AudioListener::volume() == 0) FireEvent("Game/Muted");
}

// The level is stored before SaveDatabase so that this save contains it. The save's own bullets
// therefore come before "Game/QualitySetted".
void GameManager::SetQuality(int index) {
  Loom::DB::Database::Instance()->QualityLevel = index;
  engine::QualitySettings::SetQualityLevel(index);
  SaveDatabase();
  FireEvent("Game/QualitySetted " + std::to_string(index));
}

void GameManager::Mute() { setVolume(0); }
// Goes to full volume, not back to the level before Mute: 0.3, muted and unmuted, ends at 1.
void GameManager::Unmute() { setVolume(1); }
void GameManager::ToggleMute() { setVolume(engine::AudioListener::volume() != 0 ? 0.0f : 1.0f); }

void GameManager::setTimeScale(float amount) {
  // Announced before the change, so reactors still see the old pace.
  FireEvent("Game/settedTimeScale " + Number(amount));
  engine::Time::SetTimeScale(amount);
}

// The scale changes first, so reactors of "Game/Paused" already find time stopped. The periodic
// save runs in game time and stops with it.
void GameManager::Pause() {
  setTimeScale(0);
  FireEvent("Game/Paused");
}

void GameManager::Unpause() {
  setTimeScale(1);
  FireEvent("Game/Unpaused");
}

// Saves before asking to quit, so the bullets of the save go out while no quit is requested yet.
void GameManager::ExitGame() {
  FireEvent("Game/Exiting");
  SaveDatabase();
  engine::Application::Quit();
}

void GameManager::OpenURL(const std::string& URL) {
  engine::Application::OpenURL(URL);
  FireEvent("Game/OpenedURL " + URL);
}

void GameManager::Vibrate() { engine::Device::Vibrate(); }

void GameManager::LoadConsole() {
  if (console) return;
  // The console fires any bullet, purchases included: players never get it.
  if (!engine::DeveloperTools::ConsoleAllowed()) {
    engine::Log::Info("GameManager console is off (start the game with --console to use it)");
    return;
  }
  engine::GameObject* tmpl = engine::Assets::LoadTemplate("ConsoleCanvas");
  if (!tmpl) return;  // the asset store has said which template is missing
  engine::GameObject* clone = scene().Instantiate(*tmpl);
  console = engine::Handle<engine::GameObject>(clone);
  // Hides the panel alone; the clone's root, where ShowConsolePanel looks for the console
  // component, is left as it is.
  if (engine::GameObject* panel = ConsolePanel()) panel->SetActive(false);
  else engine::Log::Warning("GameManager console has no child 'Console'; the console is unavailable");
}

// Prefers the component's Show, which also focuses the input field and scrolls to the end; plain
// activation is the fallback.
void GameManager::ShowConsolePanel(engine::GameObject& panel, bool shown) {
  if (GMESCONSOLE* c = console ? console->GetComponent<GMESCONSOLE>() : nullptr) c->Show(shown);
  else panel.SetActive(shown);
}

engine::GameObject* GameManager::ConsolePanel() const {
  engine::GameObject* root = console.get();
  return root ? root->Find("Console") : nullptr;
}

void GameManager::OpenConsole() {
  LoadConsole();
  if (engine::GameObject* panel = ConsolePanel()) ShowConsolePanel(*panel, true);
}

// Unlike OpenConsole it never loads the console, so without a loaded one the key does nothing.
void GameManager::ToggleConsole() {
  if (engine::GameObject* panel = ConsolePanel()) ShowConsolePanel(*panel, !panel->activeSelf());
}

void GameManager::Update() {
  if (consoleEnabled && debug && ConsoleToggleKeyDown()) ToggleConsole();
}

}  // namespace Loom::GMES
