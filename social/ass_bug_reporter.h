// ASS_BugReporter: the bug report form. Send() reports the player's description with the kind of
// problem, where it happened and what the game runs on, thanks the player with a banner, and
// closes the form. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Dropdown;
class InputField;
}  // namespace engine

namespace Loom::Social {

class ASS_BugReporter : public engine::Component {
  DRESSUP_COMPONENT(ASS_BugReporter, engine::Component)

 public:
  // Reflected as "type" (the component base already has a type() of its own).
  engine::Handle<engine::Dropdown> problemType;
  engine::Handle<engine::Dropdown> location;
  engine::Handle<engine::InputField> desc;
  std::string notification_title;
  std::string notification_desc;
  std::string notificationURL;

  void Send();

  // type + " \n " + location + "\n " + platform + "\n " + game + ("\n " + username when signed
  // in) + "\n " + app.
  static std::string Extra(const std::string& type, const std::string& location, const std::string& platform,
                           const std::string& game, const std::string& username, const std::string& app);

  static void Reflect(engine::TypeBuilder<ASS_BugReporter>& t);
};

}  // namespace Loom::Social
