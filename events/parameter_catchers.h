// How the hub writes the parts of a bullet into its parameter catchers (string variable
// assets, which live in a module above this one).
//
// The variables module installs a writer at start-up. Until it does, the hub calls the
// catcher's reflected operation "Set" with the string, so a catcher that has one still
// works; one that has neither is reported once per dispatch as an error. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Object;
}

namespace Loom::GMES {

class ParameterCatchers {
 public:
  using Writer = std::function<void(engine::Object& catcher, const std::string& value)>;
  // nullptr: back to the call by name.
  static void Install(Writer writer);
  static void Write(engine::Object& catcher, const std::string& value);
};

}  // namespace Loom::GMES
