/*
 * Reads the device language once per Detect call and compares it with each entry in turn; a match
 * does not end the walk, and without a match no listener runs.
 */
#include "lang/language_detector.h"

namespace Loom::DIL {

void LanguageDetection::Reflect(engine::TypeBuilder<LanguageDetection>& t) {
  t.Field("language", &LanguageDetection::language).Field("onLanguage", &LanguageDetection::onLanguage);
}

void LanguageDetector::Detect() {
  const engine::SystemLanguage device = engine::Device::Get().Language();
  for (auto& entry : Languages)
    if (entry.language == device) entry.onLanguage.Invoke();
}

void LanguageDetector::Reflect(engine::TypeBuilder<LanguageDetector>& t) {
  t.Field("Languages", &LanguageDetector::Languages).Method("Detect", &LanguageDetector::Detect);
}

}  // namespace Loom::DIL
