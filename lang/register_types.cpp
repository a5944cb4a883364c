/*
 * Enters the language system's types in the engine's registry under fixed names. Data files use
 * these names, as in "type": "Loom.DIL.FontFile", so renaming one breaks the files that mention
 * it.
 */
#include "lang/register_types.h"

#include "engine/ui/register_types.h"
#include "events/register_types.h"
#include "lang/dil.h"
#include "lang/dil_controller.h"
#include "lang/dil_dictionary.h"
#include "lang/dil_dropdown.h"
#include "lang/dil_ignore.h"
#include "lang/dil_listener.h"
#include "lang/font_converter.h"
#include "lang/font_file.h"
#include "lang/language_detector.h"
#include "vars/register_types.h"

namespace Loom::DIL {

void RegisterLangTypes() {
  // Later calls return at once, so several test fixtures can each call this.
  static bool done = false;
  if (done) return;
  done = true;
  // The types of the UI, variables and events come first, whether or not the caller has registered
  // them.
  engine::RegisterUiTypes();
  VAR::RegisterVarsTypes();
  GMES::RegisterEventsTypes();
  using engine::Register;
  engine::RegisterEnum<LineSeparators>("Loom.DIL.LineSeparators", {{"R", 0}, {"N", 1}, {"RN", 2}, {"CUSTOM", 3}});
  // The enum belongs to the engine, so it is added only when nobody has registered it yet.
  if (!engine::TypeRegistry::Get().FindEnum(std::type_index(typeid(engine::SystemLanguage)))) {
    std::vector<std::pair<std::string, std::int64_t>> values;
    // Relies on the values running from 0 without gaps and on Vietnamese being the last.
    for (int i = 0; i <= static_cast<int>(engine::SystemLanguage::Vietnamese); ++i)
      values.emplace_back(engine::SystemLanguageName(static_cast<engine::SystemLanguage>(i)), i);
    engine::RegisterEnum<engine::SystemLanguage>("engine.SystemLanguage", std::move(values));
  }
  Register<Dil>("Loom.DIL.Dil");
  Register<DilController>("Loom.DIL.DilController");
  Register<DilDDController>("Loom.DIL.DilDDController");
  Register<DilIgnore>("Loom.DIL.DilIgnore");
  Register<DilDictionary>("Loom.DIL.DilDictionary");
  Register<DilCSVDictionary>("Loom.DIL.DilCSVDictionary");
  Register<DilListener>("Loom.DIL.DilListener");
  Register<LanguageDetection>("Loom.DIL.LanguageDetection");
  Register<LanguageDetector>("Loom.DIL.LanguageDetector");
  Register<FontConvertation>("Loom.DIL.FontConvertation");
  Register<FontConverter>("Loom.DIL.FontConverter");
  Register<FontFile>("Loom.DIL.FontFile");
  RegisterFontFileLoader();
}

}  // namespace Loom::DIL
