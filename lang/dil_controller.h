// DilController: added to a label's object the first time the language system translates or
// fills it. It remembers the label's source text (`first`), so the language can be switched
// back and forth, and the last placeholder data, so "${key}" placeholders are filled again
// after every new translation. `lists` keeps every controller made (weakly: one whose object
// is gone reads as missing and is skipped). Main thread only.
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

  DilController* Init(engine::Text* t, const std::string& f);
  // Shows `t` (the text before placeholder filling), then fills it again if data was given.
  DilController* Set(const std::string& t);
  DilController* AsTranslated();
  void ResetBack();
  void Fill(const std::map<std::string, std::string>& data);

  static std::vector<engine::Handle<DilController>>& lists();

  static void Reflect(engine::TypeBuilder<DilController>& t);

 private:
  void Show(const std::string& s);
  bool filled = false;
  std::map<std::string, std::string> lastFillData;
};

// Every "${" + key + "}" in `text` replaced by its value, key by key.
std::string FillPlaceholders(std::string text, const std::map<std::string, std::string>& data);

}  // namespace Loom::DIL
