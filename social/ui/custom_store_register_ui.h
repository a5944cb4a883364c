// CustomStoreRegisterUI: the register form. Check() marks each field that breaks a rule (its tick
// hidden) and writes the message of the last broken rule; Register() refuses a form that Check
// finds fault with, otherwise creates the account, announces the confirmation mail and signs in
// with what was typed. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace Loom::Social {

class CustomStoreRegisterUI : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreRegisterUI, engine::Component)

 public:
  engine::Handle<engine::InputField> email, username, password, inGameName;
  engine::Handle<engine::GameObject> email_check, username_check, password_check, inGameName_check;
  engine::Handle<engine::Text> infoText;
  // The e-mail shape the service accepts (the account rules check it).
  static constexpr const char* pattern =
      R"(^([0-9a-zA-Z]([\+\-_\.][0-9a-zA-Z]+)*)+@(([0-9a-zA-Z][-\w]*[0-9a-zA-Z]*\.)+[a-zA-Z0-9]{2,17})$)";

  // True when every field passes.
  bool Check();
  void Register();

  static void Reflect(engine::TypeBuilder<CustomStoreRegisterUI>& t);
};

}  // namespace Loom::Social
