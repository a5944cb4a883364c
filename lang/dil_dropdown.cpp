#include "lang/dil_dropdown.h"

namespace Loom::DIL {

std::vector<engine::Handle<DilDDController>>& DilDDController::list() {
  static std::vector<engine::Handle<DilDDController>> all;
  return all;
}

// Without a dropdown control there are no options to rewrite.
void DilDDController::Translate() {}
void DilDDController::Reset() {}

bool IsDropdown(const engine::Object&) { return false; }
void ProcessDropdown(Dil&, engine::Object&) {}

void DilDDController::Reflect(engine::TypeBuilder<DilDDController>& t) {
  t.Field("first", &DilDDController::first)
      .Field("DD", &DilDDController::DD)
      .Method("Translate", &DilDDController::Translate)
      .Method("Reset", &DilDDController::Reset);
}

}  // namespace Loom::DIL
