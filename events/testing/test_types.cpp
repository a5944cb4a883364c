/*
 * Backs the test types with one shared journal and the reflection tables that expose their members
 * by name. Listeners and probes append to the same vector, so a test can check order across
 * objects; entries stay until something clears them.
 */
#include "events/testing/test_types.h"

#include "engine/reflect/registry.h"
#include "events/game_manager.h"

namespace Loom::GMES::testing {

std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

ListenerState RecordingListener::OnFire(const std::string& event_name) {
  Journal().push_back(label + ":" + event_name);
  if (!fireOnce.empty()) {
    // Emptied before firing: if the nested event reaches this listener again, it finds no text and
    // does not fire a second time.
    std::string b = std::move(fireOnce);
    fireOnce.clear();
    GameManager::Fire(b);
  }
  return answer;
}

// fireOnce is left out, so tests set it from code.
void RecordingListener::Reflect(engine::TypeBuilder<RecordingListener>& t) {
  t.Field("label", &RecordingListener::label).Field("answer", &RecordingListener::answer);
}

void Probe::Reflect(engine::TypeBuilder<Probe>& t) {
  t.Field("flag", &Probe::flag)
      .Field("count", &Probe::count)
      .Property("flagProperty", &Probe::Flag, nullptr)
      .Method("Flag", &Probe::Flag)
      .Method("AtLeast", &Probe::AtLeast)
      .Method("Named", &Probe::Named)
      .Static("Always", &Probe::Always)
      .Method("Note", &Probe::Note)
      .Method("NotABool", &Probe::NotABool);
}

void StringCatcher::Reflect(engine::TypeBuilder<StringCatcher>& t) {
  t.Field("value", &StringCatcher::value).Method("Set", &StringCatcher::Set);
}

void RegisterTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Register<RecordingListener>("test.events.RecordingListener");
  engine::Register<Probe>("test.events.Probe");
  engine::Register<StringCatcher>("test.events.StringCatcher");
}

}  // namespace Loom::GMES::testing
