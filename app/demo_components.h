// Small components the demo scene is made of: they show the lifecycle, a repeating timer,
// a routine and an event list at work in the log.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/game_object.h"

namespace dressup {

// Logs every lifecycle step of its object.
class LifecycleLogger : public engine::Component {
  DRESSUP_COMPONENT(LifecycleLogger, engine::Component)

 public:
  std::string label = "logger";
  bool logUpdates = false;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<LifecycleLogger>& t);
};

// Counts ticks of a repeating timer; after `ticks` ticks it fires onDone once.
class Ticker : public engine::Component {
  DRESSUP_COMPONENT(Ticker, engine::Component)

 public:
  float period = 0.5f;
  int ticks = 3;
  int count = 0;
  engine::EventList onDone;
  void Start() override;
  static void Reflect(engine::TypeBuilder<Ticker>& t);
};

// A routine that shows and hides `target` every `interval` seconds, `times` times.
class Blinker : public engine::Component {
  DRESSUP_COMPONENT(Blinker, engine::Component)

 public:
  engine::Handle<engine::GameObject> target;
  float interval = 0.25f;
  int times = 4;
  int blinks = 0;
  void Start() override;
  static void Reflect(engine::TypeBuilder<Blinker>& t);
};

// A number that event lists and scripts change.
class Counter : public engine::Component {
  DRESSUP_COMPONENT(Counter, engine::Component)

 public:
  int value = 0;
  void Add(int amount);
  void Add(float amount);
  void Reset();
  int Get() const { return value; }
  static void Reflect(engine::TypeBuilder<Counter>& t);
};

void RegisterDemoTypes();

}  // namespace dressup
