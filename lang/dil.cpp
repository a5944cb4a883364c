#include "lang/dil.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "db/database.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "events/game_manager.h"
#include "lang/dil_controller.h"
#include "lang/dil_dictionary.h"
#include "lang/dil_dropdown.h"
#include "lang/dil_ignore.h"
#include "vars/text_translator.h"

namespace Loom::DIL {

namespace {
engine::Handle<Dil>& InstanceSlot() {
  static engine::Handle<Dil> h;
  return h;
}
}  // namespace

Dil* Dil::Instance() { return InstanceSlot().get(); }

namespace {
// One map per language, built the first time that language is applied (the table never
// changes once loaded); dictionary() is the current language's.
std::map<int, std::map<std::string, std::string>>& Dictionaries() {
  static std::map<int, std::map<std::string, std::string>> d;
  return d;
}
int& DictionaryLang() {
  static int lang = 0;
  return lang;
}
}  // namespace

std::map<std::string, std::string>& Dil::dictionary() { return Dictionaries()[DictionaryLang()]; }

void Dil::Start() {
  InstanceSlot() = this;
  VAR::SetTextTranslator([](const std::string& text, bool noError) {
    Dil* d = Dil::Instance();
    return d ? d->Translate(text, noError) : text;
  });
  engine::Log::Info("### Dil - Language System ###");
  SetLang(DB::Database::Instance()->Language);
  const DilTable& t = diction();
  engine::Log::Info("# Dil Statics");
  engine::Log::Info("Dictionary Size : " + std::to_string(t.size()));
  engine::Log::Info("Language Count: " + std::to_string(t.empty() ? 0 : t.rows()[0].size()));
  engine::Log::Info("Total Texts : " + std::to_string(totalCount_));
  engine::Log::Info("Translated Texts : " + std::to_string(translatedCount_));
  engine::Log::Info("Translate Text Fails : " + std::to_string(totalCount_ - translatedCount_));
  engine::Log::Info("### -END- Dil System ###");
}

void Dil::OnDestroy() {
  if (InstanceSlot().get() == this) {
    InstanceSlot().reset();
    VAR::SetTextTranslator(nullptr);
    engine::UiSystem::SetLayoutDirection(engine::LayoutDirection::LeftToRight);
  }
}

const DilTable& Dil::diction() {
  if (!diction_) LoadTable();
  return *diction_;
}

void Dil::LoadTable() {
  std::vector<DilRow> rows;
  for (DilDictionary* d : gameObject().GetComponents<DilDictionary>()) d->Load(rows);
  diction_.emplace(std::move(rows));
  if (diction_->empty()) engine::Log::Error("[DIL ERROR] DictionaryData is empty");
  else if (diction_->rows()[0].size() < 2) engine::Log::Error("[DIL ERROR] DictionaryData is useless");
}

std::string Dil::Parse(const std::string& text, int row) const {
  return diction_->Parse(text, row, langId_, arabicLanguage_);
}

void Dil::SetLang(int id) {
  const DilTable& table = diction();
  const std::size_t columns = table.empty() ? 1 : table.rows()[0].size();
  if (id < 0 || (id != 0 && static_cast<std::size_t>(id) >= columns)) {
    engine::Log::Error("[DIL ERROR] Language index " + std::to_string(id) + " has no column (columns: " +
                       std::to_string(columns) + ")");
    return;
  }
  arabicLanguage_ = std::find(arabicLanguages.begin(), arabicLanguages.end(), id) != arabicLanguages.end();
  // Right-to-left readers expect the screen mirrored too, not only the words.
  engine::UiSystem::SetLayoutDirection(arabicLanguage_ ? engine::LayoutDirection::RightToLeft
                                                       : engine::LayoutDirection::LeftToRight);
  // A label that the new language translates again would show its source only to be
  // overwritten a moment later; it is left to Process, which ends in the same state.
  for (auto& h : DilController::lists()) {
    DilController* c = h.get();
    if (!c) continue;
    // A text set by code since the last switch is the source now; going back to it must not
    // bring the old one back.
    c->AdoptChangedText();
    if (id != 0 && c->text.get() && table.Match(c->first) >= 0) c->translated = false;
    else c->ResetBack();
  }
  for (auto& h : DilDDController::list())
    if (DilDDController* c = h.get()) c->Reset();
  translated = false;
  langId_ = id;
  DB::Database::Instance()->Language = id;
  if (id != 0) {
    // The table never changes once loaded, so the map is rebuilt only for another language.
    if (dictionaryOwner_ != GetInstanceID()) {
      Dictionaries().clear();  // another Dil's table
      dictionaryOwner_ = GetInstanceID();
    }
    DictionaryLang() = id;
    auto& dict = dictionary();
    if (dict.empty())
      for (const auto& r : table.rows())
        if (!r.empty()) dict.try_emplace(r[0], static_cast<std::size_t>(id) < r.size() ? r[static_cast<std::size_t>(id)] : r[0]);
    std::vector<engine::Text*> labels;
    std::vector<engine::Dropdown*> dropdowns;
    const engine::TypeInfo& textType = engine::TypeInfoOf<engine::Text>();
    const engine::TypeInfo& dropdownType = engine::TypeInfoOf<engine::Dropdown>();
    engine::Object::ForEach([&](engine::Object& o) {
      const engine::TypeInfo& type = o.type();
      if (!type.isComponent) return;  // labels and dropdowns are components: skip the rest cheaply
      if (type.IsA(textType)) labels.push_back(static_cast<engine::Text*>(&o));
      else if (type.IsA(dropdownType)) dropdowns.push_back(static_cast<engine::Dropdown*>(&o));
    });
    for (engine::Text* t : labels) Process(t);
    for (engine::Dropdown* d : dropdowns) Process(d);
    translated = true;
  }
  if (engine::Dropdown* dd = dropdown.get(); dd && dd->value() != id) dd->SetValueWithoutNotify(id);
  GMES::GameManager::Fire("Language/Set " + std::to_string(id));
}

std::string Dil::Translate(const std::string& text, bool noError) {
  const DilTable& table = diction();
  const int row = table.Match(text);
  if (row >= 0) {
    ++translatedCount_;
    return Parse(text, row);
  }
  return noError ? text : text + "(err)";
}

std::string Dil::TranslateWhole(const std::string& text) {
  const DilTable& table = diction();
  const int row = table.Match(text);
  if (row < 0 || !table.Covers(text, row)) return text;
  ++translatedCount_;
  return Parse(text, row);
}

std::string Dil::Translate(const std::string& text, const std::map<std::string, std::string>& data) {
  return FillPlaceholders(Translate(text, false), data);
}

bool Dil::hasDilController(engine::Text* txt) const { return txt && txt->GetComponent<DilController>() != nullptr; }

void Dil::Fill(engine::Text* txt, const std::map<std::string, std::string>& data) {
  if (!txt) return;
  DilController* c = txt->GetComponent<DilController>();
  if (!c) {
    c = txt->gameObject().AddComponent<DilController>();
    c->Init(txt, txt->text());
    c->Set(txt->text());
  } else if (c->Track()->AdoptChangedText() && langId_ != 0) {
    // Filling the old translation would bring back a text the code has replaced.
    Process(txt);
  }
  c->Fill(data);
}

namespace {
// Numbers, signs and empty labels read the same in every language.
bool HasLetters(const std::string& s) {
  for (unsigned char ch : s)
    if (ch >= 0x80 || std::isalpha(ch)) return true;
  return false;
}
}  // namespace

void Dil::Process(engine::Text* txt) {
  if (!txt || txt->GetComponent<DilIgnore>()) return;
  const DilTable& table = diction();
  ++totalCount_;
  DilController* c = txt->GetComponent<DilController>();
  // The remembered source holds only while the label still shows the controller's own text;
  // a text set by code since (a row numbered after being cloned from a translated template)
  // is the source to translate.
  if (c) c->Track()->AdoptChangedText();
  const std::string source = c ? c->first : txt->text();
  const int row = table.Match(source);
  if (row >= 0) {
    ++translatedCount_;
    const std::string result = Parse(source, row);
    if (!c) {
      c = txt->gameObject().AddComponent<DilController>();
      c->AsTranslated()->Init(txt, txt->text());
    } else {
      c->AsTranslated();
    }
    c->Set(result);
    return;
  }
  if (debugNotFounds && HasLetters(source))
    engine::Log::Warning("[DIL ERROR] Language Data Not Found [" + txt->text() + "] Language Index:" + std::to_string(langId_));
}

bool Dil::hasDilDDController(engine::Dropdown* dd) const { return dd && dd->GetComponent<DilDDController>() != nullptr; }

void Dil::Process(engine::Dropdown* dd) {
  if (!dd) return;
  DilDDController* c = dd->GetComponent<DilDDController>();
  if (!c) c = dd->gameObject().AddComponent<DilDDController>()->Init(dd);
  c->Translate(*this);
}

void Dil::Reflect(engine::TypeBuilder<Dil>& t) {
  using D = Dil;
  t.Field("debugNotFounds", &D::debugNotFounds)
      .Field("arabicLanguages", &D::arabicLanguages)
      .Field("translated", &D::translated)
      .Field("dropdown", &D::dropdown)
      .Method("SetLang", &D::SetLang)
      .Method("Translate", static_cast<std::string (D::*)(const std::string&, bool)>(&D::Translate))
      .Method("Translate",
              static_cast<std::string (D::*)(const std::string&, const std::map<std::string, std::string>&)>(&D::Translate))
      .Method("Fill", &D::Fill)
      .Method("Process", static_cast<void (D::*)(engine::Text*)>(&D::Process))
      .Method("Process", static_cast<void (D::*)(engine::Dropdown*)>(&D::Process))
      .Method("hasDilController", &D::hasDilController)
      .Method("hasDilDDController", &D::hasDilDDController);
}

}  // namespace Loom::DIL
