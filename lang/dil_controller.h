// DilController: added to a label's object the first time the language system translates or
// fills it. It remembers the label's source text (`first`), so the language can be switched
// back and forth, and the last placeholder data, so "${key}" placeholders are filled again
// after every new translation. `lists` keeps every controller made (weakly: one whose object
// is gone reads as missing and is skipped). Main thread only.
//
// Code may set the label's text after it was translated (a list filler numbering rows cloned
// from a translated template, a score label): `shown` is what the controller itself last put
// on the label, so any other text there is the code's and becomes the new source, instead of
// the stale one being translated back over it. `shown` is a saved field so that clones of a
// translated label carry it and can tell their own text from the template's.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
}

namespace Loom::DIL {

class DilController : public engine::Component {
  DRESSUP_COMPONENT(DilController, engine::Component)

 public:
  engine::Handle<engine::Text> text;
  std::string first;
  std::string textLast;
  bool translated = false;
  std::string shown;

  DilController* Init(engine::Text* t, const std::string& f);
  // Puts the controller in `lists` once (clones are not, as Init never ran for them).
  DilController* Track();
  // When the label's text is not the one this controller last showed, takes it as the new
  // source (`first`, and `textLast` until it is translated) and answers true.
  bool AdoptChangedText();
  // Shows `t` (the text before placeholder filling), then fills it again if data was given.
  DilController* Set(const std::string& t);
  DilController* AsTranslated();
  void ResetBack();
  void Fill(const std::map<std::string, std::string>& data);

  // A clone of a translated label starts here: its code may have changed the text since
  // it was copied (after the language was applied), so that text is adopted and translated.
  void Start() override;

  static std::vector<engine::Handle<DilController>>& lists();

  static void Reflect(engine::TypeBuilder<DilController>& t);

 private:
  void Show(const std::string& s);
  bool listed_ = false;  // not a saved field: a clone must list itself again
  bool filled = false;
  std::map<std::string, std::string> lastFillData;
};

// Every "${" + key + "}" in `text` replaced by its value, key by key.
std::string FillPlaceholders(std::string text, const std::map<std::string, std::string>& data);

}  // namespace Loom::DIL
