// DilDDController: added to a dropdown's object when the language system translates it; keeps
// the dropdown's source option texts so they can be translated again or put back.
//
// Translate() rewrites every option below the smaller of the source count and the option
// count with Dil.Translate(source, false) (an option no row matches shows "(err)" after its
// text, so a missing row is visible to whoever tests the screen), then refreshes the caption
// from the selected option. Reset() puts the sources back the same way. Options added after
// the controller was made have no source and are left as they are. `list` keeps every
// controller made (weakly: one whose object is gone reads as missing and is skipped).
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"  // the dropdown's handles to its list need the complete type
#include "engine/core/handle.h"
#include "engine/ui/dropdown.h"

namespace Loom::DIL {

class Dil;

class DilDDController : public engine::Component {
  DRESSUP_COMPONENT(DilDDController, engine::Component)

 public:
  std::vector<std::string> first;
  engine::Handle<engine::Dropdown> DD;

  DilDDController* Init(engine::Dropdown* dd);
  void Translate();
  // The same with a given language system (Dil.Process passes itself, so a Dil that has not
  // started yet still translates with its own table).
  void Translate(Dil& dil);
  void Reset();

  static std::vector<engine::Handle<DilDDController>>& list();

  static void Reflect(engine::TypeBuilder<DilDDController>& t);
};

}  // namespace Loom::DIL
