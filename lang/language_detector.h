// LanguageDetector: runs the event list of every entry whose language is the device's system
// language (all matching entries, in order). What a list does — usually Dil.SetLang with the
// matching column — is scene data.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/platform/device.h"

namespace Loom::DIL {

struct LanguageDetection {
  engine::SystemLanguage language = engine::SystemLanguage::Unknown;
  engine::EventList onLanguage;
  static void Reflect(engine::TypeBuilder<LanguageDetection>& t);
};

class LanguageDetector : public engine::Component {
  DRESSUP_COMPONENT(LanguageDetector, engine::Component)

 public:
  std::vector<LanguageDetection> Languages;

  void Detect();
  static void Reflect(engine::TypeBuilder<LanguageDetector>& t);
};

}  // namespace Loom::DIL
