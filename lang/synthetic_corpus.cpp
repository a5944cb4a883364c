/*
 * Builds a word-based table and label texts from one random generator, so the same seed repeats
 * the corpus and an added draw changes everything after it. Labels pick from the finished keys, so
 * `rows` must be above zero when labels are wanted.
 */
#include "lang/synthetic_corpus.h"

#include <random>

namespace Loom::DIL::testing {

SyntheticCorpus MakeSyntheticCorpus(std::size_t rows, std::size_t labels, unsigned seed) {
  static const char* kWords[] = {"Save", "Buy", "all", "Undo", "Redo", "Reset", "Coins", "Gems", "outfit", "saved",
                                 "hair", "tops", "shoes", "dress", "item", "new", "sale", "gift", "daily", "reward",
                                 "friend", "message", "profile", "like", "share", "open", "close", "back", "next", "shop"};
  std::mt19937 rng(seed);
  // The 30 must equal the number of entries in kWords.
  auto word = [&] { return std::string(kWords[rng() % 30]); };
  SyntheticCorpus c;
  std::vector<std::string> keys;
  while (keys.size() < rows) {
    std::string key;
    const int n = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < n; ++i) key += (i ? " " : "") + word();
    key += " " + std::to_string(keys.size());  // distinct keys
    keys.push_back(key);
    // After "Save all 5" this may add "Save 6", a short key that also occurs inside "Save 61".
    if (keys.size() < rows && rng() % 3 == 0) keys.push_back(key.substr(0, key.find(' ') + 1) + std::to_string(keys.size()));
  }
  for (const auto& k : keys) c.rows.push_back({k, "tr " + k, "es " + k, "ar " + k});
  for (std::size_t i = 0; i < labels; ++i) {
    if (rng() % 4 == 0) {
      c.labels.push_back(word() + " " + word() + ": " + std::to_string(rng() % 100000));  // matches nothing... mostly
    } else {
      c.labels.push_back("[" + keys[rng() % keys.size()] + "] x" + std::to_string(i));
    }
  }
  return c;
}

}  // namespace Loom::DIL::testing
