// ScoreTracker: an animated number. Every trackPeriod seconds it reads the number in targetText;
// when it differs from the number shown, the label counts to it over countTime seconds. The
// first count after start (from 0 to the first score) raises no start or end events; later ones
// raise onIncStarted or onDescStarted, then onEnd. A target label that holds no number is
// skipped (logged once) until it holds one again. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
}

namespace Loom::Social {

class ScoreTracker : public engine::Component {
  DRESSUP_COMPONENT(ScoreTracker, engine::Component)

 public:
  float trackPeriod = 2;
  float countTime = 4;
  engine::Handle<engine::Text> targetText;
  bool isFirst = true;
  engine::EventList onCheck, onIncStarted, onDescStarted, onEnd;

  void CheckState();

  bool counting() const { return counting_; }
  float current() const { return current_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<ScoreTracker>& t);

 private:
  engine::Text* currentText = nullptr;
  std::int32_t target = 0;
  float current_ = 0;
  bool counting_ = false;
  bool incOrDesc = false;
  float current_old = 0;
  float t = 0;
  bool warned_ = false;
};

}  // namespace Loom::Social
