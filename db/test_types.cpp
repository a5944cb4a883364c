/*
 * Describes the test records to the reflection registry and compares holders after a save and
 * load. RegisterTestTypes is the entry point: it registers the db types, then the enum and the
 * records under Loom.DB.Test names, once per process. A member added to TestHolder has to be
 * listed in its Reflect and, if saved, in SameSaved, or a round trip won't notice its loss.
 */
#include "db/test_types.h"

#include "db/register_types.h"

namespace Loom::DB::testing {

// Counts over the whole process and nothing here resets it, so compare differences.
int TestAsset::enableCount = 0;

void TestItem::Reflect(engine::TypeBuilder<TestItem>& t) {
  t.Field("name", &TestItem::name).Field("count", &TestItem::count).Field("props", &TestItem::props);
}
void TestItemUnique::Reflect(engine::TypeBuilder<TestItemUnique>& t) { t.Field("serial", &TestItemUnique::serial); }

void TestAsset::OnEnable() {
  ++enableCount;
  // Shows whether label was filled before the hook ran: an asset made by Assets::Create gets 0,
  // one whose file sets a non-empty label gets 1.
  enabledWithLabel = label.empty() ? 0 : 1;
}
void TestAsset::Reflect(engine::TypeBuilder<TestAsset>& t) { t.Field("label", &TestAsset::label); }

void TestHolder::Reflect(engine::TypeBuilder<TestHolder>& t) {
  t.Field("flag", &TestHolder::flag)
      .Field("number", &TestHolder::number)
      .Field("big", &TestHolder::big)
      .Field("f", &TestHolder::f)
      .Field("d", &TestHolder::d)
      .Field("text", &TestHolder::text)
      .Field("mood", &TestHolder::mood)
      .Field("pos", &TestHolder::pos)
      .Field("tint", &TestHolder::tint)
      .Field("items", &TestHolder::items)
      .Field("favourite", &TestHolder::favourite)
      .Field("order", &TestHolder::order)
      .Field("positions", &TestHolder::positions)
      .Field("floats", &TestHolder::floats)
      .Field("asset", &TestHolder::asset)
      .Field("extra", &TestHolder::extra)
      .Field("notSaved", &TestHolder::notSaved)
      .NotSaved();
}

bool TestHolder::SameSaved(const TestHolder& o) const {
  auto sameItem = [](const std::shared_ptr<TestItem>& a, const std::shared_ptr<TestItem>& b) {
    if (!a || !b) return !a && !b;
    auto* ua = dynamic_cast<const TestItemUnique*>(a.get());
    auto* ub = dynamic_cast<const TestItemUnique*>(b.get());
    // A unique item never matches a plain one. Past this line ua and ub are both set or both null,
    // so testing ua alone is enough.
    if (!ua != !ub) return false;
    if (ua && ua->serial != ub->serial) return false;
    return a->name == b->name && a->count == b->count && a->props == b->props;
  };
  if (items.size() != o.items.size()) return false;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!sameItem(items[i], o.items[i])) return false;
  // Numbers are compared exactly, so a NaN makes a holder differ from itself. Assets match on
  // presence and label, not on identity.
  return flag == o.flag && number == o.number && big == o.big && f == o.f && d == o.d && text == o.text &&
         mood == o.mood && pos.x == o.pos.x && pos.y == o.pos.y && pos.z == o.pos.z && tint == o.tint &&
         sameItem(favourite, o.favourite) && order == o.order && positions == o.positions && floats == o.floats &&
         (!asset == !o.asset) && (!asset || asset->label == o.asset->label) && extra == o.extra;
}

void TestSetters::Reflect(engine::TypeBuilder<TestSetters>& t) {
  // The getters return fixed values and the setters only append, so setA(5) shows up as "a=5" in
  // log and not in a later read.
  t.Property("a", &TestSetters::a, &TestSetters::setA, true).Property("b", &TestSetters::b, &TestSetters::setB, true);
}

void TestNode::Reflect(engine::TypeBuilder<TestNode>& t) {
  t.Field("value", &TestNode::value).Field("next", &TestNode::next);
}

void RegisterTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterDbTypes();
  // Angry is 5, not 2, so code that takes a position in this list for the value gives a wrong
  // result.
  engine::RegisterEnum<Mood>("Loom.DB.Test.Mood", {{"Calm", 0}, {"Happy", 1}, {"Angry", 5}});
  engine::Register<TestItem>("Loom.DB.Test.TestItem");
  engine::Register<TestItemUnique>("Loom.DB.Test.TestItemUnique");
  engine::Register<TestAsset>("Loom.DB.Test.TestAsset");
  engine::Register<TestHolder>("Loom.DB.Test.TestHolder");
  engine::Register<TestSetters>("Loom.DB.Test.TestSetters");
  engine::Register<TestNode>("Loom.DB.Test.TestNode");
}

}  // namespace Loom::DB::testing
