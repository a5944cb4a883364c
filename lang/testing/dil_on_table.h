// A language system for tests: a "Dil" object in the current scene whose dictionary is the CSV
// text given (the first row names the languages), made active; its Start runs with the scene's
// next pending starts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "lang/dil.h"
#include "lang/dil_dictionary.h"

namespace Loom::DIL::testing {

inline Dil* DilOnTable(const std::string& csv, std::vector<int> arabicLanguages = {}) {
  static int tables = 0;
  auto* asset = engine::Assets::Create<engine::TextAsset>("test_table_" + std::to_string(tables++));
  asset->text = csv;
  engine::GameObject* o = engine::GameObject::Create("Dil");
  o->SetActive(false);
  o->AddComponent<DilCSVDictionary>()->csvFile = asset;
  Dil* dil = o->AddComponent<Dil>();
  dil->arabicLanguages = std::move(arabicLanguages);
  o->SetActive(true);
  return dil;
}

}  // namespace Loom::DIL::testing
