// DilDDController: added to a dropdown's object when the language system translates it; keeps
// the dropdown's source option texts so they can be translated again or put back.
//
// The engine has no dropdown control yet, so IsDropdown() answers false and no controller is
// ever made; Translate/Reset are written against the control's option texts once it lands.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Loom::DIL {

class Dil;

class DilDDController : public engine::Component {
  DRESSUP_COMPONENT(DilDDController, engine::Component)

 public:
  std::vector<std::string> first;
  engine::Handle<engine::Component> DD;

  void Translate();
  void Reset();

  static std::vector<engine::Handle<DilDDController>>& list();

  static void Reflect(engine::TypeBuilder<DilDDController>& t);
};

// Whether `o` is a dropdown control.
bool IsDropdown(const engine::Object& o);
// Dil.Process(dropdown): attaches a controller holding the current option texts, then
// translates them.
void ProcessDropdown(Dil& dil, engine::Object& dropdown);

}  // namespace Loom::DIL
