// Dil: the language system. One component in the scene; it translates every text label in
// place from the translation table (dil_table.h), which its dictionary components supply the
// first time a language is applied.
//
// Language 0 is the source language: the labels show the texts written in the scenes. For
// another language every loaded label (shown or not, in the scene or in a template) gets a
// DilController holding its source text and shows the translation of its first matching row.
// The chosen language is stored in the database and applied before the first frame; switching
// fires "Language/Set <id>". Translate() serves code that shows texts of its own.
// Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/game_object.h"  // the dropdown's handles to its list need the complete type
#include "engine/ui/dropdown.h"
#include "lang/dil_table.h"

namespace engine {
class Dropdown;
class Text;
}

namespace Loom::DIL {

class DilController;

class Dil : public engine::Component {
  DRESSUP_COMPONENT(Dil, engine::Component)

 public:
  bool debugNotFounds = true;
  std::vector<int> arabicLanguages;
  bool translated = false;
  // The language chooser, kept showing the language in use (the stored one after a restart
  // included) without running its own change handlers again.
  engine::Handle<engine::Dropdown> dropdown;

  static Dil* Instance();
  // Source text -> translation in the current language (filled when a language other than 0
  // is applied).
  static std::map<std::string, std::string>& dictionary();

  void Start() override;
  void OnDestroy() override;

  // Switches to language `id` (a table column). An id the table has no column for is refused
  // with an error line and nothing changes.
  void SetLang(int id);
  std::string Translate(const std::string& text, bool noError);
  std::string Translate(const std::string& text, const std::map<std::string, std::string>& data);
  // For texts that come from outside the table (a server's names and descriptions): the
  // translation when one row covers all of the text (DilTable::Covers), else the text as it
  // is. Translate() would replace a short key inside a longer word ("Play" in "Players").
  std::string TranslateWhole(const std::string& text);
  void Fill(engine::Text* txt, const std::map<std::string, std::string>& data);
  void Process(engine::Text* txt);
  bool hasDilController(engine::Text* txt) const;
  // Translates a dropdown's options (and so its caption); the first time, a DilDDController
  // keeps the options it had as their source texts.
  void Process(engine::Dropdown* dd);
  bool hasDilDDController(engine::Dropdown* dd) const;

  int langId() const { return langId_; }
  int totalCount() const { return totalCount_; }
  int translatedCount() const { return translatedCount_; }
  // The table, loaded on first use.
  const DilTable& diction();

  static void Reflect(engine::TypeBuilder<Dil>& t);

 private:
  void LoadTable();
  std::string Parse(const std::string& text, int row) const;

  int langId_ = 0;
  static inline int dictionaryOwner_ = 0;  // instance id of the Dil whose table the maps hold
  bool arabicLanguage_ = false;
  std::optional<DilTable> diction_;
  int totalCount_ = 0;
  int translatedCount_ = 0;
};

}  // namespace Loom::DIL
