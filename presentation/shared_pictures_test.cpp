// The shared picture table against a plain map: whatever the sequence of insertions, lookups,
// removals, prunes and clears, it holds exactly the keys the map holds, with their counts, across
// the rebuilds of its index. Bounded; the seed is printed (TEST_SEED=N replays).
#include "presentation/shared_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace Loom::Presentation {
namespace {

TEST(SharedPictures, HoldsWhatAMapHoldsUnderAnySequence) {
  const char* fixed = std::getenv("TEST_SEED");
  const unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
  std::cout << "seed " << seed << std::endl;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };

  // Keys as components ask: a bundle name then a picture name, many sharing a prefix, some one
  // character apart, an empty one and a long one.
  std::vector<std::string> pool = {"", std::string(300, 'x')};
  for (int i = 0; i < 4000; ++i) pool.push_back((i % 3 ? "layersTop" : "icons") + std::to_string(i));
  for (char c = 'a'; c <= 'z'; ++c) pool.push_back(std::string("layersTopa") + c);

  SharedPictures table;
  std::map<std::string, int> model;
  auto same = [&](const std::string& key) {
    const SpriteLoad* got = table.Find(key);
    const auto it = model.find(key);
    if (it == model.end()) {
      EXPECT_EQ(got, nullptr) << "'" << key << "' is not in the table";
      EXPECT_EQ(table.count(key), 0u);
    } else {
      ASSERT_NE(got, nullptr) << "'" << key << "' is missing";
      EXPECT_EQ(got->count, it->second) << key;
    }
  };
  for (int step = 0; step < 60000 && !HasFailure(); ++step) {
    const std::string& key = pool[pick(pool.size())];
    switch (pick(20)) {
      case 0:  // a removal
        table.erase(key);
        model.erase(key);
        break;
      case 1:
        if (pick(200) == 0) {  // the unload pass: every picture nobody holds goes
          table.Prune([](const SpriteLoad& l) { return l.count == 0; });
          std::erase_if(model, [](const auto& kv) { return kv.second == 0; });
        }
        break;
      case 2:
        if (pick(2000) == 0) {
          table.clear();
          model.clear();
        }
        break;
      case 3: case 4: case 5: case 6: case 7: case 8: {  // taken: made when absent
        SpriteLoad& l = table[key];
        l.count += 1;
        model[key] += 1;
        break;
      }
      case 9: case 10: {  // handed back
        if (SpriteLoad* l = table.Find(key)) --l->count;
        if (auto it = model.find(key); it != model.end()) --it->second;
        break;
      }
      default:
        same(key);
    }
    ASSERT_EQ(table.size(), model.size()) << "step " << step;
  }
  for (const auto& key : pool) same(key);
  EXPECT_EQ(table.empty(), model.empty());
}

TEST(SharedPictures, AtNamesTheMissingKey) {
  SharedPictures table;
  table["iconsHat"].count = 3;
  EXPECT_EQ(table.at("iconsHat").count, 3);
  try {
    table.at("iconsCap");
    FAIL() << "no error for a missing key";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("iconsCap"), std::string::npos);
  }
}

}  // namespace
}  // namespace Loom::Presentation
