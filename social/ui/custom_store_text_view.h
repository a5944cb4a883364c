// CustomStoreTextView: a dialog for long texts and errors with a Close button and, when the
// caller wants an answer, an OK button. OK tells the kept callback true, Close (Cancel) false;
// both close the dialog. The callback stays kept after use and after a later Set without one.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"
#include "social/ass.h"

namespace engine {
class GameObject;
}

namespace Loom::Social {

class CustomStoreTextView : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreTextView, engine::Component)

 public:
  engine::Handle<engine::Text> header, description, text, cancelText, okText;
  engine::Handle<engine::GameObject> OKButton;

  void Set(const std::string& header, const std::string& description, const std::string& text,
           ASS::ResultCallback callback = {});
  void SetCancel(const std::string& txt);
  void SetOK(const std::string& txt);
  void OK();
  void Cancel();
  void Close();

  static void Reflect(engine::TypeBuilder<CustomStoreTextView>& t);

 private:
  ASS::ResultCallback callback_;
};

}  // namespace Loom::Social
