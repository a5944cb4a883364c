// The hub's dispatch, lifecycle and database operations. The services are in
// game_services.cpp, screenshots and sharing in screenshots.cpp.
#include "events/game_manager.h"

#include <fmt/format.h>

#include "db/database.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/render/texture.h"
#include "events/bullet.h"
#include "events/explosive.h"
#include "events/listener_registry.h"
#include "events/parameter_catchers.h"

namespace Loom::GMES {

namespace {
// Holds a handle and not a plain pointer, so Instance() gives null once the hub is destroyed.
engine::Handle<GameManager>& InstanceSlot() {
  static engine::Handle<GameManager> instance;
  return instance;
}
}  // namespace

std::uint64_t GMESEvent::NextId() {
  static std::uint64_t next = 0;
  return ++next;
}

GameManager::GameManager() = default;
// OnDestroy empties this list after unsubscribing, so the loop has work only when the hub dies
// without it.
GameManager::~GameManager() {
  // The database outlives scenes; its callbacks must not reach a dead hub.
  for (auto& [list, id] : dbSubscriptions_) list->Remove(id);
}

GameManager* GameManager::Instance() { return InstanceSlot().get(); }

// --- Dispatch ---------------------------------------------------------------------------

void GameManager::Fire(const std::string& bullet) {
  if (GameManager* hub = Instance()) {
    hub->FireEvent(bullet);
    return;
  }
  engine::Log::Error("Please add game manager to scene for fire events : " + bullet);
}

std::vector<std::string> GameManager::ParseBullet(const std::string& bullet) { return ParseBulletText(bullet); }

// Bullets fired during a dispatch wait their turn, and the outermost call drains them in order. If
// A's reactors fire B and C, and B's fire D, the order is A, B, C, D. A nested call therefore
// returns before its bullet has been handled, and its caller must not rely on the effects yet.
void GameManager::FireEvent(const std::string& bullet) {
  if (locked_) {
    eventQueue_.push_back(bullet);
    return;
  }
  Dispatch(bullet);
  while (!eventQueue_.empty()) {
    std::string next = std::move(eventQueue_.front());
    eventQueue_.pop_front();
    Dispatch(next);
  }
}

void GameManager::Dispatch(const std::string& bullet) {
  locked_ = true;
  // Whatever a reactor throws, the hub must come out unlocked, or every later bullet would
  // wait in the queue forever.
  struct Unlock {
    bool& flag;
    ~Unlock() { flag = false; }
  } unlock{locked_};

  // `name` below refers into this reused buffer for the rest of the dispatch. That holds because a
  // nested FireEvent only queues while `locked_` is set and so cannot parse over it.
  ParseBulletInto(bullet, parts_);
  // A bullet whose first quote never closes has no parts at all; it still has a name, "".
  static const std::string kNoName;
  const std::string& name = parts_.empty() ? kNoName : parts_[0];
  // Keeps the latest parts per event name, the name itself included: "Shop/Open 3 red" followed by
  // "Shop/Open 4" leaves {"Shop/Open", "4"}.
  auto it = last_event_parameters.find(name);
  if (it == last_event_parameters.end()) it = last_event_parameters.emplace(name, parts_).first;
  else it->second.assign(parts_.begin(), parts_.end());
  const std::vector<std::string>& parts = it->second;

  // The catchers are filled before the reactors and listeners run, so those can read this bullet's
  // arguments from them.
  SetCatchers(parts);
  if (debug) engine::Log::Info("FireEvent : " + bullet);

  bool handled = false;
  try {
    // An empty name skips the search and has no event object, yet listeners still hear it.
    handled = FireTransform(name.empty() ? nullptr : gameObject().Find(name), bullet);
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
    handled = true;  // an event object exists; its reactor failed, which the log says
  }
  // Listeners run after the reactors even when the bullet is already handled or a reactor threw;
  // they can turn `handled` on but not off.
  ListenerStep(name, handled);

  if (!handled && debug) engine::Log::Warning("Event not found : " + bullet);
}

// Slot 0 receives the event name and the slots after it the arguments. With three catchers,
// "Shop/Open 3" gives "Shop/Open", "3" and "". Clearing is a separate pass so that an asset used
// in two slots keeps its part when the later slot has none.
void GameManager::SetCatchers(const std::vector<std::string>& parts) {
  static const std::string kEmpty;
  for (std::size_t i = 0; i < parameterCatchers.size(); ++i) {
    engine::DataAsset* catcher = parameterCatchers[i].get();
    if (!catcher) continue;
    ParameterCatchers::Write(*catcher, kEmpty);
  }
  const std::size_t n = std::min(parameterCatchers.size(), parts.size());
  for (std::size_t i = 0; i < n; ++i)
    if (engine::DataAsset* catcher = parameterCatchers[i].get()) ParameterCatchers::Write(*catcher, parts[i]);
}

void GameManager::ListenerStep(const std::string& name, bool& handled) {
  // A listener may enable or disable others while it runs; walk a snapshot.
  listenerScratch_.assign(ListenerRegistry::All().begin(), ListenerRegistry::All().end());
  engine::Scene* own = &scene();
  for (GameEventListener* l : listenerScratch_) {
    // The registry is shared between scenes, so listeners that belong to another hub's scene are
    // skipped.
    if (&l->scene() != own) continue;
    // Caught per listener, so one that throws does not keep the bullet from the rest.
    try {
      if (l->OnFire(name) == ListenerState::ACCEPT) handled = true;
    } catch (const std::exception& e) {
      engine::Log::Exception(e);
    }
  }
}

// The result says whether the event object exists, not whether a reactor did something: an object
// without reactors, or one stopped by a gate, still gives true.
bool GameManager::FireTransform(engine::GameObject* event_transform, const std::string& bullet) {
  if (!event_transform) return false;
  // By index: a reactor may add components to its own object while we walk them.
  const auto& comps = event_transform->components();
  for (std::size_t i = 0; i < comps.size(); ++i) {
    auto* reactor = dynamic_cast<Explosive*>(comps[i].get());
    if (reactor && !reactor->Fire(bullet)) break;
  }
  return true;
}

// The caller must keep the returned record, because RemoveListener finds the entry by comparing
// against it.
GMESEvent_Listener GameManager::AddListener(const std::string& eventname, GMESEvent callback) {
  GMESEvent_Listener record{eventname, std::move(callback)};
  event_listeners_[eventname].push_back(record);
  return record;
}

void GameManager::RemoveListener(const GMESEvent_Listener& listener) {
  auto it = event_listeners_.find(listener.eventname);
  if (it == event_listeners_.end()) return;
  auto& list = it->second;
  // Removes the first equal record only; an unknown one is ignored.
  auto pos = std::find(list.begin(), list.end(), listener);
  if (pos != list.end()) list.erase(pos);
}

// The hub is itself a listener, so ListenerStep reaches the callbacks from AddListener through
// here. PASS for a name nobody registered leaves the bullet unhandled.
ListenerState GameManager::OnFire(const std::string& eventname) {
  auto it = event_listeners_.find(eventname);
  if (it == event_listeners_.end()) return ListenerState::PASS;
  // By index and re-looked-up: a callback that breaks the rule and edits this list must not
  // leave us reading freed storage.
  for (std::size_t i = 0; i < it->second.size(); ++i) {
    // The copy keeps the callback alive if it removes its own entry while running.
    GMESEvent cb = it->second[i].callback;
    cb();
  }
  return ListenerState::ACCEPT;
}

// --- Lifecycle --------------------------------------------------------------------------

void GameManager::Awake() {
  // The slot is set before anything below fires a bullet, so reactors to "Game/Start" can already
  // use Fire(). A hub that wakes later takes the slot over.
  InstanceSlot() = engine::Handle<GameManager>(this);
  // The hub hears its own bullets from the first one ("Game/Start") on, before its OnEnable.
  if (enabled()) SignIn();
  if (consoleEnabled) LoadConsole();
  setVolume(Loom::DB::Database::Instance()->Volume);
  SetQuality(Loom::DB::Database::Instance()->QualityLevel);
  VersionUpdate();
  engine::Log::Info("GameManager Database Version : " + std::to_string(Loom::DB::Database::Instance()->version));
  // The first periodic save comes one full period after waking, not at once.
  InvokeRepeating(SavePeriod, SavePeriod, [this] { SaveDatabase(); });
  FireEvent("Game/Start");
  OnManagerStart();

  engine::Handle<GameManager> self(this);
  // Subscribing comes after "Game/Start" and OnManagerStart, so database events raised by those
  // two are not turned into bullets by this hub. Each id is stored with its list because removal
  // needs both.
  auto subscribe = [&](Loom::DB::DatabaseEventList& list, std::string bullet) {
    auto id = list.Add([self, bullet] {
      if (GameManager* h = self.get()) h->FireEvent(bullet);
    });
    dbSubscriptions_.emplace_back(&list, id);
  };
  subscribe(Loom::DB::Database::onLoad, "Database/OnLoad");
  subscribe(Loom::DB::Database::onReset, "Database/OnReset");
  subscribe(Loom::DB::Database::onSave, "Database/OnSave");
}

// Awake may already have signed the hub in, so the registry has to accept a second sign-in of the
// same listener.
void GameManager::OnEnable() { SignIn(); }
void GameManager::OnDisable() { SignOut(); }

void GameManager::OnDestroy() {
  for (auto& [list, id] : dbSubscriptions_) list->Remove(id);
  dbSubscriptions_.clear();
  // Only the current hub clears the slot; an older one being destroyed must not unset its
  // successor.
  if (InstanceSlot().get() == this) InstanceSlot().reset();
}

// The argument is ignored, so the database is saved on resuming as well as on pausing.
void GameManager::OnApplicationPause(bool) { SaveDatabase(); }
void GameManager::OnApplicationQuit() { SaveDatabase(); }

// --- Database ---------------------------------------------------------------------------

void GameManager::VersionUpdate() { Loom::DB::RunVersionUpdates(updates); }

// The bullet goes out once Save has returned. Called from a reactor, it is queued, so
// "Database/Saved" is handled after the current dispatch.
void GameManager::SaveDatabase() {
  Loom::DB::Database::Save();
  FireEvent("Database/Saved");
}

void GameManager::ResetDatabase() {
  Loom::DB::Database::Reset();
  // Event objects and listeners match this exact string, so its spelling is part of the interface.
  FireEvent("Database/Reseted");
}

// Unlike saving and resetting, this fires no bullet directly; "Database/OnLoad" depends on the
// onLoad subscription made in Awake.
void GameManager::LoadDatabase(const std::string& source) { Loom::DB::Database::LoadFrom(source); }

}  // namespace Loom::GMES

#include "events/ui_bridge.h"

namespace Loom::GMES {

// Scene data and bound operations find members by these strings, so they must stay unchanged when
// a C++ member is renamed.
void GameManager::Reflect(engine::TypeBuilder<GameManager>& t) {
  using G = GameManager;
  t.Field("SavePeriod", &G::SavePeriod)
      .Field("parameterCatchers", &G::parameterCatchers)
      .Field("updates", &G::updates)
      .Field("consoleEnabled", &G::consoleEnabled)
      .Field("debug", &G::debug)
      .Field("last_event_parameters", &G::last_event_parameters)
      .NotSaved()
      .Field("console", &G::console)
      .Field("gameImageForShare", &G::gameImageForShare)
      .Static("Instance", &G::Instance)
      .Method("FireEvent", &G::FireEvent)
      .Static("Fire", &G::Fire)
      .Static("ParseBullet", &G::ParseBullet)
      .Static("FireTransform", &G::FireTransform)
      .Method("OnManagerStart", &G::OnManagerStart)
      .Method("VersionUpdate", &G::VersionUpdate)
      .Method("SaveDatabase", &G::SaveDatabase)
      .Method("ResetDatabase", &G::ResetDatabase)
      .Method("LoadDatabase", &G::LoadDatabase)
      .Method("setVolume", &G::setVolume)
      .Method("SetQuality", &G::SetQuality)
      .Method("Mute", &G::Mute)
      .Method("Unmute", &G::Unmute)
      .Method("ToggleMute", &G::ToggleMute)
      .Method("setTimeScale", &G::setTimeScale)
      .Method("Pause", &G::Pause)
      .Method("Unpause", &G::Unpause)
      .Method("ExitGame", &G::ExitGame)
      .Method("OpenURL", &G::OpenURL)
      .Method("Vibrate", &G::Vibrate)
      .Method("LoadConsole", &G::LoadConsole)
      .Method("OpenConsole", &G::OpenConsole)
      .Method("ToggleConsole", &G::ToggleConsole)
      .ReadOnly("ScreenshotName", &G::ScreenshotName)
      .Method("TakeScreenShot", &G::TakeScreenShot)
      .Method("SaveImageToGallery", &G::SaveImageToGallery)
      .Method("ShareGame", &G::ShareGame);
  ReflectGameManagerUi(t);
}

}  // namespace Loom::GMES
