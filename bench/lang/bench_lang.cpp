// Language switch over a 5,000-row table and a scene of 5,000 labels: SetLang through the
// key automaton against the row-by-row scan it replaces (BM_SetLangNaive), same corpus.
// Both run the whole switch: restore the sources, match, replace, set the label text.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "db/database.h"
#include "db/file_database_source.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "engine/ui/text.h"
#include "lang/dil.h"
#include "lang/dil_controller.h"
#include "lang/dil_dictionary.h"
#include "lang/register_types.h"
#include "lang/synthetic_corpus.h"

namespace {

using namespace Loom::DIL;

// Fixture shared by both benchmarks: a scene with one Dil fed from a generated CSV, the labels it
// translates, and a table for the row-by-row scan.
struct World {
  engine::Scene scene;
  std::unique_ptr<engine::ScopedScene> current;
  Dil* dil = nullptr;
  std::vector<engine::Text*> labels;
  testing::SyntheticCorpus corpus;
  DilTable table;

  World() {
    engine::Log::SetCaptureStacks(false);
    RegisterLangTypes();
    // The process id in the folder name keeps runs going at the same time out of each other's
    // data.
    engine::DataFolder::Set(std::filesystem::temp_directory_path() / ("bench_lang_" + std::to_string(::getpid())));
    engine::Preferences::Use(std::make_unique<engine::TestPreferences>());
    Loom::DB::Database::sources() = {std::make_shared<Loom::DB::FileDatabaseSource>("/database.json")};
    current = std::make_unique<engine::ScopedScene>(scene);
    corpus = testing::MakeSyntheticCorpus(5000, 5000);
    // Cells are joined without quoting, so a comma or line break inside a corpus text would shift
    // the columns of its row.
    std::string csv = "English,Turkish,Spanish,Arabic\n";
    for (const auto& r : corpus.rows) csv += r[0] + "," + r[1] + "," + r[2] + "," + r[3] + "\n";
    auto* asset = engine::Assets::Create<engine::TextAsset>("bench_table");
    asset->text = csv;
    engine::GameObject* o = engine::GameObject::Create("Dil");
    // Inactive until the CSV and the flag are set, so that activation finds both in place.
    o->SetActive(false);
    o->AddComponent<DilCSVDictionary>()->csvFile = asset;
    dil = o->AddComponent<Dil>();
    dil->debugNotFounds = false;
    o->SetActive(true);
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    for (const auto& l : corpus.labels) {
      auto* t = engine::GameObject::Create("L", canvas)->AddComponent<engine::Text>();
      t->SetText(l);
      labels.push_back(t);
    }
    table = dil->diction();
  }
  static World& Get() {
    // Built on the first call and never freed, so repeated runs of a benchmark function skip the
    // setup but also inherit the language and label texts the last run left.
    static World* w = new World;
    return *w;
  }
};

void BM_SetLang(benchmark::State& state) {
  World& w = World::Get();
  int lang = 1;
  for (auto _ : state) {
    w.dil->SetLang(lang);
    lang = lang == 1 ? 2 : 1;
  }
  // An item is one label, so ten switches over 5,000 labels count as 50,000 items.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.labels.size()));
}
BENCHMARK(BM_SetLang)->Unit(benchmark::kMillisecond);

// The straightforward switch: every label restored, then tested against each row in turn.
void BM_SetLangNaive(benchmark::State& state) {
  World& w = World::Get();
  // An earlier benchmark may have left the labels translated; language 0 brings back the source
  // texts, which are the keys the scan matches against.
  w.dil->SetLang(0);
  std::vector<std::string> sources;
  for (auto* t : w.labels) sources.push_back(t->text());
  int lang = 1;
  for (auto _ : state) {
    for (std::size_t i = 0; i < w.labels.size(); ++i) {
      w.labels[i]->SetText(sources[i]);
      const int row = w.table.MatchNaive(sources[i]);
      // Row 0 is a valid match; a negative row means none, and the label keeps the source text
      // just restored.
      if (row >= 0) w.labels[i]->SetText(w.table.Parse(sources[i], row, lang, false));
    }
    lang = lang == 1 ? 2 : 1;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.labels.size()));
}
BENCHMARK(BM_SetLangNaive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
