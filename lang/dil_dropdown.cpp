/*
 * Switches a dropdown's options between source and translated texts in place. Init copies the
 * options as they stand, so it must run before they are first translated. Translate and Reset
 * write from that copy and not from the texts on show, so repeated switches lose nothing.
 */
#include "lang/dil_dropdown.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "lang/dil.h"

namespace Loom::DIL {

std::vector<engine::Handle<DilDDController>>& DilDDController::list() {
  static std::vector<engine::Handle<DilDDController>> all;
  return all;
}

DilDDController* DilDDController::Init(engine::Dropdown* dd) {
  DD = dd;
  first = dd ? dd->options : std::vector<std::string>{};
  // Adds an entry on every call, so Init should run once per controller.
  list().emplace_back(this);
  return this;
}

void DilDDController::Translate() {
  if (Dil* dil = Dil::Instance()) Translate(*dil);
  else engine::Log::Warning("[DIL ERROR] " + gameObject().name() + ": no language system to translate the dropdown with");
}

void DilDDController::Translate(Dil& dil) {
  engine::Dropdown* dd = DD.get();
  if (!dd) return;
  // The option list may have changed size since Init: with 3 sources and 5 options, only options 0
  // to 2 are rewritten.
  const std::size_t n = std::min(first.size(), dd->options.size());
  for (std::size_t i = 0; i < n; ++i) dd->options[i] = dil.Translate(first[i], false);
  dd->RefreshShownValue();
}

void DilDDController::Reset() {
  engine::Dropdown* dd = DD.get();
  if (!dd) return;
  const std::size_t n = std::min(first.size(), dd->options.size());
  for (std::size_t i = 0; i < n; ++i) dd->options[i] = first[i];
  dd->RefreshShownValue();
}

void DilDDController::Reflect(engine::TypeBuilder<DilDDController>& t) {
  t.Field("first", &DilDDController::first)
      .Field("DD", &DilDDController::DD)
      .Method("Translate", static_cast<void (DilDDController::*)()>(&DilDDController::Translate))
      .Method("Reset", &DilDDController::Reset);
}

}  // namespace Loom::DIL
