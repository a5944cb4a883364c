// Small reflected records used by the db tests and fuzz targets: a polymorphic item family,
// a holder with one member of every kind the saved form supports, a data asset, a record
// with setter-only properties, and a linked node for nesting and cycles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/core/math.h"
#include "engine/reflect/registry.h"

namespace Loom::DB::testing {

enum class Mood { Calm = 0, Happy = 1, Angry = 5 };

struct TestItem {
  virtual ~TestItem() = default;
  std::string name;
  float count = 1;
  std::map<std::string, std::string> props;
  static void Reflect(engine::TypeBuilder<TestItem>& t);
};

struct TestItemUnique : TestItem {
  using ReflectBase = TestItem;
  std::int32_t serial = 0;
  static void Reflect(engine::TypeBuilder<TestItemUnique>& t);
};

class TestAsset : public engine::DataAsset {
  DRESSUP_OBJECT(TestAsset, engine::DataAsset)
 public:
  std::string label;
  int enabledWithLabel = 0;  // what OnEnable saw
  static int enableCount;
  void OnEnable() override;
  static void Reflect(engine::TypeBuilder<TestAsset>& t);
};

struct TestHolder {
  bool flag = false;
  std::int32_t number = 7;
  std::int64_t big = 0;
  float f = 0.5f;
  double d = 0;
  std::string text = "default";
  Mood mood = Mood::Calm;
  engine::Vector3 pos;
  engine::Color tint;
  std::vector<std::shared_ptr<TestItem>> items;
  std::shared_ptr<TestItem> favourite;
  engine::OrderedMap<std::int32_t> order;
  std::map<std::string, std::vector<std::int32_t>> positions;
  std::vector<float> floats;
  std::shared_ptr<TestAsset> asset;
  nlohmann::ordered_json extra;
  std::string notSaved = "keep";
  static void Reflect(engine::TypeBuilder<TestHolder>& t);
  // For write/read round trips: the saved members only.
  bool SameSaved(const TestHolder& o) const;
};

// Records the order in which its properties' setters ran.
struct TestSetters {
  std::vector<std::string> log;
  std::int32_t a() const { return 1; }
  void setA(const std::int32_t& v) { log.push_back("a=" + std::to_string(v)); }
  std::int32_t b() const { return 2; }
  void setB(const std::int32_t& v) { log.push_back("b=" + std::to_string(v)); }
  static void Reflect(engine::TypeBuilder<TestSetters>& t);
};

struct TestNode {
  std::int32_t value = 0;
  std::shared_ptr<TestNode> next;
  static void Reflect(engine::TypeBuilder<TestNode>& t);
};

// Engine, db and the records above; safe to call repeatedly.
void RegisterTestTypes();

}  // namespace Loom::DB::testing
