// PasswordMask: shows a password input as dots. The input's own text label stays hidden; this
// writes one dot per typed character into `mask`, the label shown in its place, every frame the
// text differs. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace Loom::Social {

class PasswordMask : public engine::Component {
  DRESSUP_COMPONENT(PasswordMask, engine::Component)

 public:
  engine::Handle<engine::InputField> input;
  engine::Handle<engine::Text> mask;

  // One dot per character (code point) of `text`.
  static std::string Dots(const std::string& text);

  void Update() override;

  static void Reflect(engine::TypeBuilder<PasswordMask>& t);

 private:
  std::string masked_;  // the text the dots were last written for
  bool written_ = false;
};

}  // namespace Loom::Social
