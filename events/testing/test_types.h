// Small reflected types the event-system tests wire into scenes.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/core/component.h"
#include "events/game_event_listener.h"

namespace Loom::GMES::testing {

// Everything the tests want to see in order goes here.
std::vector<std::string>& Journal();

// A listener that writes "<label>:<event>" to the journal and answers `answer`.
class RecordingListener : public GameEventListener {
  DRESSUP_COMPONENT(RecordingListener, GameEventListener)

 public:
  std::string label = "L";
  ListenerState answer = ListenerState::PASS;
  std::string fireOnce;  // fired through the hub from inside OnFire, once
  ListenerState OnFire(const std::string& event_name) override;
  static void Reflect(engine::TypeBuilder<RecordingListener>& t);
};

// A component whose members a condition gate reads, and that journals calls by name.
class Probe : public engine::Component {
  DRESSUP_COMPONENT(Probe, engine::Component)

 public:
  bool flag = false;
  int count = 0;
  bool Flag() const { return flag; }
  bool AtLeast(int n) const { return count >= n; }
  bool Named(int n, const std::string& s) const { return count == n && s == "yes"; }
  static bool Always() { return true; }
  void Note(const std::string& what) { Journal().push_back(what); }
  int NotABool() const { return 3; }
  static void Reflect(engine::TypeBuilder<Probe>& t);
};

// A string variable stand-in: a data asset with Set(string).
class StringCatcher : public engine::DataAsset {
  DRESSUP_OBJECT(StringCatcher, engine::DataAsset)

 public:
  std::string value = "unset";
  void Set(const std::string& v) { value = v; }
  static void Reflect(engine::TypeBuilder<StringCatcher>& t);
};

void RegisterTestTypes();

}  // namespace Loom::GMES::testing
