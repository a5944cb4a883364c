// CustomStoreRegisterUI: the register form. Check() (on every field change) marks each field
// that breaks a rule (its tick hidden) and writes the message of the last broken rule;
// Register() refuses a form that Check finds fault with, otherwise creates the account,
// announces the confirmation mail and signs in with what was typed.
//
// While the answer is on its way the client's loading screen is up. The request is resent until
// the server answers; when the connection to the server has been down for a while (ServerWait)
// the form stops waiting (loading screen off, a message in infoText) so the player is not left
// looking at "Please wait". An answer that still comes later is handled as usual.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "social/ui/server_wait.h"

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

  enum class Field { Name, Password, Username, Email };
  struct BrokenRule {
    Field field;
    const char* message;  // untranslated
  };
  // The account rules in their order (name, password, username, e-mail) and the ones the given
  // texts break. Lengths count UTF-16 units.
  static std::vector<BrokenRule> BrokenRules(const std::string& name, const std::string& password,
                                             const std::string& username, const std::string& email);
  // The message of the last broken rule, "" when all pass.
  static std::string LastBrokenRule(const std::string& name, const std::string& password, const std::string& username,
                                    const std::string& email);

  // True when every field passes.
  bool Check();
  void Register();
  bool waiting() const { return wait_.waiting(); }

  void Update() override;

  static void Reflect(engine::TypeBuilder<CustomStoreRegisterUI>& t);

 private:
  void Say(const std::string& untranslated);
  ServerWait wait_;
};

}  // namespace Loom::Social
