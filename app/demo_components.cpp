/*
 * Implements four small components and registers them by name. Each Reflect lists what scripts may
 * read, set or call on a component, which works once RegisterDemoTypes has run. Start sets Ticker
 * and Blinker going, after which a timer or a routine drives them.
 */
#include "app/demo_components.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/time/routine.h"

namespace dressup {

using engine::Log;

void LifecycleLogger::Awake() { Log::Info(label + " Awake"); }
void LifecycleLogger::OnEnable() { Log::Info(label + " OnEnable"); }
void LifecycleLogger::Start() { Log::Info(label + " Start"); }
void LifecycleLogger::Update() {
  if (logUpdates) Log::Info(label + " Update");
}
void LifecycleLogger::OnDisable() { Log::Info(label + " OnDisable"); }
void LifecycleLogger::OnDestroy() { Log::Info(label + " OnDestroy"); }
void LifecycleLogger::Reflect(engine::TypeBuilder<LifecycleLogger>& t) {
  t.Field("label", &LifecycleLogger::label).Field("logUpdates", &LifecycleLogger::logUpdates);
}

// The first tick comes after one full period, so the defaults give ticks at 0.5, 1.0 and 1.5 s.
void Ticker::Start() {
  InvokeRepeating(period, period, [this] {
    ++count;
    Log::Info("tick " + std::to_string(count));
    if (count == ticks) {
      // The timer is cancelled before the listeners of onDone run.
      CancelInvoke();
      onDone.Invoke();
    }
  });
}
void Ticker::Reflect(engine::TypeBuilder<Ticker>& t) {
  t.Field("period", &Ticker::period).Field("ticks", &Ticker::ticks).Field("count", &Ticker::count).Field("onDone", &Ticker::onDone);
}

namespace {
engine::Routine Blink(Blinker* self) {
  while (self->blinks < self->times) {
    co_await engine::WaitSeconds{self->interval};
    // A round whose target is gone counts nothing; the loop waits another interval and looks
    // again.
    if (engine::GameObject* t = self->target.get()) {
      t->SetActive(!t->activeSelf());
      Log::Info("blink " + std::to_string(++self->blinks) + (t->activeSelf() ? " shown" : " hidden"));
    }
  }
  Log::Info("blinking done");
}
}  // namespace

void Blinker::Start() { StartCoroutine(Blink(this)); }
void Blinker::Reflect(engine::TypeBuilder<Blinker>& t) {
  t.Field("target", &Blinker::target).Field("interval", &Blinker::interval).Field("times", &Blinker::times).Field("blinks", &Blinker::blinks);
}

void Counter::Add(int amount) {
  value += amount;
  Log::Info("Counter value " + std::to_string(value));
}
// Rounds to the nearest whole number, halves away from zero, and leaves adding and logging to the
// int overload: 2.6 adds 3.
void Counter::Add(float amount) { Add(static_cast<int>(std::lround(amount))); }
void Counter::Reset() { value = 0; }
void Counter::Reflect(engine::TypeBuilder<Counter>& t) {
  // Add is overloaded, so each cast picks the one whose address is taken.
  t.Field("value", &Counter::value)
      .Method("Add", static_cast<void (Counter::*)(int)>(&Counter::Add))
      .Method("Add", static_cast<void (Counter::*)(float)>(&Counter::Add))
      .Method("Reset", &Counter::Reset)
      .Method("Get", &Counter::Get);
}

void RegisterDemoTypes() {
  // Makes a second call do nothing.
  static bool done = false;
  if (done) return;
  done = true;
  engine::Register<LifecycleLogger>("dressup.LifecycleLogger");
  engine::Register<Ticker>("dressup.Ticker");
  engine::Register<Blinker>("dressup.Blinker");
  engine::Register<Counter>("dressup.Counter");
}

}  // namespace dressup
