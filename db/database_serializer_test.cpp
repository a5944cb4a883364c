/*
 * Checks DatabaseSerializer in both directions: values and records are written to compact JSON
 * text, text is read back, and the tests compare exact strings, restored fields and error
 * messages. The fixture registers the test types before a test runs, so that class and enum names
 * can be resolved. TestHolder serves as the record with members of many kinds, TestNode covers
 * cycles and depth, and bare numbers, lists and maps cover the top level. Tables of bad texts go
 * through one helper that turns the exception into its message.
 */
#include "db/database_serializer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include "db/kestrel_profile.h"
#include "db/test_types.h"

namespace Loom::DB {
namespace {

using testing::Mood;
using testing::TestHolder;
using testing::TestItem;
using testing::TestItemUnique;
using testing::TestNode;

class SerializerTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so the registration is called repeatedly
  // within one process and has to tolerate that.
  void SetUp() override { testing::RegisterTestTypes(); }

  // Only std::runtime_error is caught. An exception of another type leaves the helper and gtest
  // reports it as a failure, so the callers pin the exception type as well as the message.
  static std::string ErrorOf(std::string_view text) {
    try {
      DatabaseSerializer::Deserialize<TestHolder>(text);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }
};

// The expected text doubles as the label printed on a mismatch.
struct FloatCase {
  float value;
  const char* text;
};

// Whole numbers gain ".0" unless they are written with an exponent: 16777216 gives "16777216.0",
// but 1e21 gives "1e+21". The sign of zero survives, and the exponent has a sign and at least two
// digits.
TEST_F(SerializerTest, FloatsUseShortestDigitsWithPointZeroForWholeNumbers) {
  const float inf = std::numeric_limits<float>::infinity();
  // A float has to be shortened as a float: 0.1f widened to double first would print as
  // 0.10000000149011612.
  const FloatCase cases[] = {{1.0f, "1.0"},     {0.1f, "0.1"},       {-0.0f, "-0.0"},     {100.0f, "100.0"},
                             {3.25f, "3.25"},   {1e21f, "1e+21"},    {-7.0f, "-7.0"},     {16777216.0f, "16777216.0"},
                             {inf, "Infinity"}, {-inf, "-Infinity"}, {1.5e-7f, "1.5e-07"}};
  for (const auto& c : cases) EXPECT_EQ(DatabaseSerializer::Serialize(c.value), c.text) << c.text;
  EXPECT_EQ(DatabaseSerializer::Serialize(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(DatabaseSerializer::Serialize(0.1), "0.1");
  EXPECT_EQ(DatabaseSerializer::Serialize(2.0), "2.0");
  // This is 2^53 + 1, the smallest positive integer a double cannot hold; a detour through double
  // would end in 992.
  EXPECT_EQ(DatabaseSerializer::Serialize(std::int64_t{9007199254740993}), "9007199254740993");
}

// Equality is exact, without a tolerance. The values include some with no finite binary form, both
// ends of the normal float range and the smallest subnormal.
TEST_F(SerializerTest, FloatsRoundTripExactly) {
  const float values[] = {0.1f,
                          1.0f / 3.0f,
                          123456.789f,
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(),
                          -2.5f};
  for (float v : values) {
    EXPECT_EQ(DatabaseSerializer::Deserialize<float>(DatabaseSerializer::Serialize(v)), v);
  }
  // 5e-324 is the smallest positive double; a reader that flushed subnormals would return 0 for
  // it.
  const double doubles[] = {0.1, 1.0 / 3.0, 1e300, 5e-324, -123.456};
  for (double v : doubles) {
    EXPECT_EQ(DatabaseSerializer::Deserialize<double>(DatabaseSerializer::Serialize(v)), v);
  }
}

// JSON has no numerals for these values, so the text uses unquoted words that a strict JSON parser
// rejects.
TEST_F(SerializerTest, NanAndInfinitiesAreBareWordsBothWays) {
  EXPECT_TRUE(std::isnan(DatabaseSerializer::Deserialize<float>("NaN")));
  EXPECT_EQ(DatabaseSerializer::Deserialize<float>("Infinity"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(DatabaseSerializer::Deserialize<double>("-Infinity"), -std::numeric_limits<double>::infinity());
  // Inside a record or list the word ends at a comma or bracket and not at the end of the text.
  auto h = DatabaseSerializer::Deserialize<TestHolder>(R"({"f":NaN,"d":-Infinity,"floats":[Infinity,1.0,NaN]})");
  ASSERT_TRUE(h);
  EXPECT_TRUE(std::isnan(h->f));
  EXPECT_EQ(h->d, -std::numeric_limits<double>::infinity());
  ASSERT_EQ(h->floats.size(), 3u);
  EXPECT_EQ(h->floats[0], std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(h->floats[2]));
  std::string text = DatabaseSerializer::Serialize(*h);
  EXPECT_NE(text.find(R"("f":NaN)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("floats":[Infinity,1.0,NaN])"), std::string::npos) << text;
}

// Whole texts are compared, so an added space, a newline or a changed member order fails here.
TEST_F(SerializerTest, CompactTextWithMembersInRegistrationOrder) {
  KestrelProfile p{"ann", "secret"};
  EXPECT_EQ(DatabaseSerializer::Serialize(p), R"({"username":"ann","key":""})") << "the login key is never saved";
  engine::Vector3 v{1, 2.5f, -3};
  EXPECT_EQ(DatabaseSerializer::Serialize(v), R"({"x":1.0,"y":2.5,"z":-3.0})");
  engine::Color c{1, 0, 0.5f, 1};
  EXPECT_EQ(DatabaseSerializer::Serialize(c), R"({"r":1.0,"g":0.0,"b":0.5,"a":1.0})");
  // std::map sorts its keys, so "a" comes out first although it is listed second, and its empty
  // list is written as [] and not left out.
  std::map<std::string, std::vector<int>> m{{"b", {1, 2}}, {"a", {}}};
  EXPECT_EQ(DatabaseSerializer::Serialize(m), R"({"a":[],"b":[1,2]})");
  EXPECT_EQ(DatabaseSerializer::Serialize(std::string("q\"\n\\")), R"("q\"\n\\")");
}

// Writes a holder full of awkward values, reads it back and writes it again. The second text must
// equal the first, which catches a loss even in a member that SameSaved might not compare.
TEST_F(SerializerTest, FullRecordRoundTrips) {
  TestHolder h;
  h.flag = true;
  h.number = -42;
  h.big = -9007199254740993;
  h.f = 0.1f;
  h.d = 1e-300;
  // Holds a two-byte UTF-8 letter, quotes, spaces and the control character 0x01, which JSON
  // requires to be escaped.
  h.text = "h\xC3\xA9llo \"q\" \x01";
  h.mood = Mood::Angry;
  h.pos = {1, 2, 3};
  h.tint = {0.25f, 0.5f, 0.75f, 0};
  auto plain = std::make_shared<TestItem>();
  plain->name = "hat";
  plain->props = {{"colour", "red"}, {"size", "M"}};
  auto unique = std::make_shared<TestItemUnique>();
  unique->name = "ring";
  unique->serial = 99;
  unique->count = 2.5f;
  // An exact TestItem, an object of the derived class and a null share one list; the null has to
  // keep its place as an element.
  h.items = {plain, unique, nullptr};
  h.order["z"] = 1;
  h.order["a"] = 2;
  h.order["m"] = 3;
  h.positions = {{"Inventory", {3, 1, 2}}};
  h.floats = {1, 0.5f};
  h.extra = nlohmann::ordered_json::parse(R"({"k":[1,"two",null,{"x":true}],"a":2.5})");
  // This value must not travel: the text may not name the member, and the object read back has its
  // initial "keep".
  h.notSaved = "changed";

  std::string text = DatabaseSerializer::Serialize(h);
  EXPECT_EQ(text.find(' '), text.find("\\\"q") == std::string::npos ? std::string::npos : text.find(' '));
  EXPECT_EQ(text.find("notSaved"), std::string::npos);
  auto back = DatabaseSerializer::Deserialize<TestHolder>(text);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->SameSaved(h)) << text;
  EXPECT_EQ(back->notSaved, "keep");
  EXPECT_EQ(DatabaseSerializer::Serialize(*back), text);
}

// A "$type" is written only where the object's class differs from the declared one. The favourite
// is a TestItemUnique held as a TestItem, so it carries its full class name.
TEST_F(SerializerTest, DerivedClassCarriesTypeAndIsRebuilt) {
  TestHolder h;
  auto u = std::make_shared<TestItemUnique>();
  u->serial = 5;
  h.favourite = u;
  h.items = {std::make_shared<TestItem>()};
  std::string text = DatabaseSerializer::Serialize(h);
  EXPECT_NE(text.find(R"("favourite":{"$type":"Loom.DB.Test.TestItemUnique","name")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("items":[{"name")"), std::string::npos) << text;  // declared class: no "$type"
  auto back = DatabaseSerializer::Deserialize<TestHolder>(text);
  // The cast gives null if the reader built a plain TestItem, which has nowhere to put the serial.
  auto* du = dynamic_cast<TestItemUnique*>(back->favourite.get());
  ASSERT_NE(du, nullptr);
  EXPECT_EQ(du->serial, 5);
  // typeid compares the exact class, so a derived object would fail here too.
  EXPECT_EQ(typeid(*back->items[0]), typeid(TestItem));
  // Short names are accepted too when they are unique.
  auto s = DatabaseSerializer::Deserialize<TestHolder>(R"({"favourite":{"$type":"TestItemUnique","serial":3}})");
  ASSERT_NE(dynamic_cast<TestItemUnique*>(s->favourite.get()), nullptr);
}

// Identity must survive, not just content. The first occurrence is written in full with an "$id",
// later ones as a "$ref". As unrepeated objects get no id, the writer has to know of the
// repetition before it writes the first occurrence.
TEST_F(SerializerTest, SharedObjectIsWrittenOnceAndIdentityIsRestored) {
  TestHolder h;
  auto shared = std::make_shared<TestItemUnique>();
  shared->name = "shared";
  auto single = std::make_shared<TestItem>();
  h.items = {shared, single, shared};
  h.favourite = shared;
  std::string text = DatabaseSerializer::Serialize(h);
  // The order within an object is "$type", then "$id", then the members.
  EXPECT_NE(text.find(R"({"$type":"Loom.DB.Test.TestItemUnique","$id":"1","name":"shared")"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("\"$id\":\"2\""), std::string::npos) << "only repeated objects get an id: " << text;
  EXPECT_NE(text.find(R"("favourite":{"$ref":"1"})"), std::string::npos) << text;
  auto back = DatabaseSerializer::Deserialize<TestHolder>(text);
  ASSERT_EQ(back->items.size(), 3u);
  EXPECT_EQ(back->items[0].get(), back->items[2].get());
  EXPECT_EQ(back->items[0].get(), back->favourite.get());
  EXPECT_NE(back->items[0].get(), back->items[1].get());
  EXPECT_EQ(back->items[0]->name, "shared");
}

// Writing starts at a, moves on to b and meets a again, which ends the walk with a "$ref". Only a
// gets an id, because b is met once.
TEST_F(SerializerTest, CyclesAreWrittenAsReferencesAndRebuilt) {
  auto a = std::make_shared<TestNode>();
  auto b = std::make_shared<TestNode>();
  a->value = 1;
  b->value = 2;
  a->next = b;
  b->next = a;
  std::string text = DatabaseSerializer::Serialize(a);
  a->next.reset();  // break the cycle so nothing leaks
  EXPECT_EQ(text, R"({"$id":"1","value":1,"next":{"value":2,"next":{"$ref":"1"}}})");
  auto back = DatabaseSerializer::Deserialize<TestNode>(text);
  ASSERT_TRUE(back && back->next);
  // The "$ref" is met while the first node is still being read, so the reader must know an
  // object's id before that object's members are complete.
  EXPECT_EQ(back->next->next.get(), back.get());
  back->next->next.reset();
}

struct ErrorCase {
  const char* text;
  const char* expected;
};

// The expected texts are matched as fragments, so a message may say more; the first case spells
// out the form that names the member and its class.
TEST_F(SerializerTest, BadInputFailsWithAClearMessage) {
  // An id must be defined before it is used: the "$ref" to "1" fails although the next element
  // defines it. 3000000000 exceeds the 32-bit maximum of 2147483647. Offsets count from 0:
  // {"number": has 10 characters, so the missing value is reported at 10.
  const ErrorCase cases[] = {
      {R"({"number":"x"})",
       "expected a 32-bit integer but found a string for member 'number' of Loom.DB.Test.TestHolder"},
      {R"({"number":1.5})", "expected a 32-bit integer but found a number with a fraction"},
      {R"({"number":3000000000})", "does not fit a 32-bit integer"},
      {R"({"flag":1})", "expected true or false but found a number"},
      {R"({"text":5})", "expected a string but found a number"},
      {R"({"items":{}})", "expected an array but found an object"},
      {R"({"positions":[]})", "expected an object (a map) but found an array"},
      {R"({"mood":"Sad"})", "'Sad' is not a value of Loom.DB.Test.Mood"},
      {R"({"favourite":{"$ref":"9"}})", "\"$ref\" to unknown id '9'"},
      {R"({"items":[{"$ref":"1"},{"$id":"1"}]})", "\"$ref\" to unknown id '1'"},
      {R"({"items":[{"$id":"1"},{"$id":"1"}]})", "\"$id\" '1' is defined twice"},
      {R"({"favourite":{"$type":"Nope.Thing"}})", "unknown \"$type\" 'Nope.Thing'"},
      {R"({"favourite":{"$type":"Loom.DB.Test.TestNode"}})", "is not a kind of Loom.DB.Test.TestItem"},
      {R"({"favourite":{"name":"x","$type":"TestItemUnique"}})", "\"$type\" must come before"},
      {R"({"favourite":{"$type":{}}})", "must be a plain value"},
      {R"({"number":)", "JSON syntax error at offset 10"},
      {R"({"number":1} x)", "JSON syntax error at offset 13"},
      {"", "JSON syntax error at offset 0"},
      {R"([1,2])", "expected an object of Loom.DB.Test.TestHolder but found an array"},
  };
  for (const auto& c : cases) {
    std::string error = ErrorOf(c.text);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
  }
}

// Leaving the double range is not an error: 1e400 becomes infinity and 1e-400 becomes 0. A zero
// significand stays zero whatever the exponent, so 0e400 does not overflow.
TEST_F(SerializerTest, NumeralsRapidJsonMisreadsAreExact) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"0e62", 0.0},
               {"0e400", 0.0},
               {"-0e400", -0.0},
               {"1e400", std::numeric_limits<double>::infinity()},
               {"-1e400", -std::numeric_limits<double>::infinity()},
               {"-0", -0.0},
               {"-0.0", -0.0},
               {"1e-400", 0.0},
               {"0.000001e306", 1e300},
               {"4.9e-324", 4.9e-324},
               {"1.7976931348623157e308", 1.7976931348623157e308},
               {"123456789012345678901234567890", 1.2345678901234568e29},
               {"NaN", std::numeric_limits<double>::quiet_NaN()}};
  for (const auto& c : cases) {
    // Each numeral is read twice, as the whole text and as the only element of a list, where a
    // bracket follows the last digit.
    for (const std::string& text : {std::string(c.text), "[" + std::string(c.text) + "]"}) {
      double d = 0;
      if (text[0] == '[') {
        auto list = DatabaseSerializer::Deserialize<std::vector<double>>(text);
        ASSERT_EQ(list.size(), 1u) << text;
        d = list[0];
      } else {
        d = DatabaseSerializer::Deserialize<double>(text);
      }
      // NaN is unequal even to itself, so it needs its own check and skips the two below.
      if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(d)) << text;
        continue;
      }
      EXPECT_EQ(d, c.value) << text;
      // -0.0 equals 0.0, so only the sign bit tells them apart.
      EXPECT_EQ(std::signbit(d), std::signbit(c.value)) << text;
    }
  }
  // Into the other number kinds, inside a record, beside other members.
  auto h = DatabaseSerializer::Deserialize<TestHolder>(
      R"({"number":0e62,"big":-0,"f":0e400,"d":1e400,"floats":[1e400,-0,2.5e-1],"text":"1e400","extra":{"n":0e400}})");
  ASSERT_TRUE(h);
  // An exponent alone does not make a fraction: 0e62 is the whole number 0, just as 12e1 below is
  // 120.
  EXPECT_EQ(h->number, 0);
  EXPECT_EQ(h->big, 0);
  EXPECT_EQ(h->f, 0.0f);
  EXPECT_EQ(h->d, std::numeric_limits<double>::infinity());
  ASSERT_EQ(h->floats.size(), 3u);
  EXPECT_EQ(h->floats[0], std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::signbit(h->floats[1]));
  EXPECT_EQ(h->floats[2], 0.25f);
  EXPECT_EQ(h->text, "1e400") << "strings are never rewritten";
  EXPECT_EQ(h->extra["n"].get<double>(), 0.0);
  // As a double this would round up to 2^63 and no longer fit, so integer digits have to be kept
  // as an integer.
  EXPECT_EQ(DatabaseSerializer::Deserialize<std::int64_t>("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(DatabaseSerializer::Deserialize<std::int64_t>("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(DatabaseSerializer::Deserialize<std::int32_t>("12e1"), 120);
  // The numeral that member d accepts as infinity is no whole number, so an integer member refuses
  // it.
  EXPECT_NE(ErrorOf(R"({"number":1e400})").find("expected a 32-bit integer"), std::string::npos);
  EXPECT_NE(ErrorOf(R"({"number":1e})").find("JSON syntax error"), std::string::npos);
}

// Reads 10000 random numerals as one list and compares each with std::from_chars. The seed differs
// between runs and is printed with a mismatch, so that a failing run can be repeated.
TEST_F(SerializerTest, RandomNumeralsReadAsFromCharsReadsThem) {
  // Numerals of every shape: signs, leading zeros only where JSON allows them, long
  // significands, fractions, exponents from far below to far above the double range.
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  // Returns n random digits. Without leadingZeroOk a first 0 becomes 1, since JSON forbids an
  // integer part such as 012.
  auto digits = [&](int n, bool leadingZeroOk) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      int d = std::uniform_int_distribution<int>(0, 9)(random);
      if (i == 0 && !leadingZeroOk && d == 0) d = 1;
      out += static_cast<char>('0' + d);
    }
    return out;
  };
  std::vector<std::string> numerals;
  std::string text = "[";
  for (int i = 0; i < 10000; ++i) {
    std::string n;
    if (random() % 2) n += '-';
    // About one time in eight the length may reach 340 digits. The largest double has 309, so such
    // a numeral can overflow without an exponent.
    const int intDigits = std::uniform_int_distribution<int>(1, random() % 8 == 0 ? 340 : 20)(random);
    n += (random() % 5 == 0) ? "0" : digits(intDigits, false);
    if (random() % 2) n += "." + digits(std::uniform_int_distribution<int>(1, 30)(random), true);
    if (random() % 2) {
      n += (random() % 2) ? "e" : "E";
      const int sign = random() % 3;
      if (sign == 1) n += '-';
      if (sign == 2) n += '+';
      n += std::to_string(std::uniform_int_distribution<int>(0, 420)(random));
    }
    numerals.push_back(n);
    text += (i ? "," : "") + n;
  }
  text += "]";
  const auto read = DatabaseSerializer::Deserialize<std::vector<double>>(text);
  ASSERT_EQ(read.size(), numerals.size()) << "seed " << seed;
  for (std::size_t i = 0; i < numerals.size(); ++i) {
    const std::string& n = numerals[i];
    double expected = 0;
    auto res = std::from_chars(n.data(), n.data() + n.size(), expected);
    // The whole numeral must be consumed, or the comparison would rest on a prefix.
    ASSERT_EQ(res.ptr, n.data() + n.size()) << n;
    // When out of range, from_chars leaves expected at 0, which is wrong for an overflow; strtod
    // returns a signed infinity there.
    if (res.ec == std::errc::result_out_of_range) expected = std::strtod(n.c_str(), nullptr);  // the rounded limit
    EXPECT_EQ(read[i], expected) << n << " (seed " << seed << ")";
    EXPECT_EQ(std::signbit(read[i]), std::signbit(expected)) << n << " (seed " << seed << ")";
  }
}

// Members missing from the text keep what construction gave them, such as 7 for number. Unknown
// ones are skipped with all they nest, and so is the unknown "$x".
TEST_F(SerializerTest, AbsentMembersKeepDefaultsAndUnknownOnesAreIgnored) {
  auto h = DatabaseSerializer::Deserialize<TestHolder>(R"({"zzz":[1,{"a":[2,{"b":null}]}],"number":3,"$x":1})");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->number, 3);
  EXPECT_EQ(h->text, "default");
  EXPECT_EQ(h->f, 0.5f);
  EXPECT_FALSE(h->favourite);
  auto empty = DatabaseSerializer::Deserialize<TestHolder>("{}");
  EXPECT_EQ(empty->number, 7);
  EXPECT_EQ(DatabaseSerializer::Deserialize<TestHolder>("null"), nullptr);
  // A value record cannot be null: it keeps its defaults.
  EXPECT_EQ(DatabaseSerializer::Deserialize<TestHolder>(R"({"pos":null})")->pos.x, 0);
  // Whole numbers written with a fraction still fit integers.
  EXPECT_EQ(DatabaseSerializer::Deserialize<TestHolder>(R"({"number":12.0,"big":-3.0})")->number, 12);
}

// The keys are out of alphabetical order, so a map that sorted them would fail in both directions.
TEST_F(SerializerTest, EnumsByNameAndOrderedMapsKeepOrder) {
  TestHolder h;
  h.mood = Mood::Happy;
  h.order["zeta"] = 1;
  h.order["alpha"] = 2;
  h.order["mid"] = 3;
  std::string text = DatabaseSerializer::Serialize(h);
  EXPECT_NE(text.find(R"("mood":"Happy")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("order":{"zeta":1,"alpha":2,"mid":3})"), std::string::npos) << text;
  auto back = DatabaseSerializer::Deserialize<TestHolder>(R"({"mood":"Angry","order":{"b":1,"a":2,"c":3}})");
  EXPECT_EQ(back->mood, Mood::Angry);
  std::vector<std::string> keys;
  for (const auto& [k, v] : back->order) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
  // Reading also accepts an enum's number, while writing uses its name.
  EXPECT_EQ(DatabaseSerializer::Deserialize<TestHolder>(R"({"mood":5})")->mood, Mood::Angry);
}

// Each value goes to its setter as it is read, so the repeated b is logged twice, and the unknown
// x leaves no entry.
TEST_F(SerializerTest, PropertiesAreAppliedThroughSettersInTextOrder) {
  auto s = DatabaseSerializer::Deserialize<testing::TestSetters>(R"({"b":5,"x":0,"a":6,"b":7})");
  EXPECT_EQ(s->log, (std::vector<std::string>{"b=5", "a=6", "b=7"}));
  EXPECT_EQ(DatabaseSerializer::Serialize(*s), R"({"a":1,"b":2})");
}

TEST_F(SerializerTest, DataAssetsAreCreatedAsNewAssetsAndEnabledAfterTheirMembers) {
  // The counter is shared by the whole process, so the test compares with its earlier value and
  // not with a fixed number.
  const int before = testing::TestAsset::enableCount;
  auto h = DatabaseSerializer::Deserialize<TestHolder>(R"({"asset":{"label":"gold"}})");
  ASSERT_TRUE(h->asset);
  EXPECT_EQ(h->asset->label, "gold");
  EXPECT_EQ(testing::TestAsset::enableCount, before + 1);
  EXPECT_EQ(h->asset->enabledWithLabel, 1);
  EXPECT_NE(engine::Object::Find(h->asset->id()), nullptr);
}

// 100000 open levels must end in the depth error and not in a stack overflow, even below the
// unknown member zzz, whose content is only skipped.
TEST_F(SerializerTest, NestingIsLimitedWithoutUsingTheStack) {
  std::string deep = R"({"zzz":)" + std::string(100000, '[');
  EXPECT_NE(ErrorOf(deep).find("nesting deeper than 512 levels"), std::string::npos);
  std::string deepObjects;
  for (int i = 0; i < 100000; ++i) deepObjects += R"({"a":)";
  EXPECT_NE(ErrorOf(deepObjects).find("nesting deeper than 512 levels"), std::string::npos);

  // Builds n nested nodes ending in null: 500 stay within the limit of 512 levels, 513 exceed it
  // by one.
  auto chain = [](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += R"({"value":1,"next":)";
    t += "null";
    for (int i = 0; i < n; ++i) t += "}";
    return t;
  };
  auto ok = DatabaseSerializer::Deserialize<TestNode>(chain(500));
  int length = 0;
  for (auto* n = ok.get(); n; n = n->next.get()) ++length;
  EXPECT_EQ(length, 500);
  EXPECT_THROW(DatabaseSerializer::Deserialize<TestNode>(chain(513)), std::runtime_error);
  // Writing refuses what could not be read back.
  auto head = std::make_shared<TestNode>();
  auto* tail = head.get();
  // tail follows the newest node, which its predecessor owns, so head alone keeps the whole chain
  // alive.
  for (int i = 0; i < 600; ++i) tail = (tail->next = std::make_shared<TestNode>()).get();
  EXPECT_THROW(DatabaseSerializer::Serialize(*head), std::runtime_error);
  while (head) head = std::move(head->next);  // iterative teardown
}

// Strings of 20 MiB pass through writing, reading and both error paths, so none of these may rely
// on a small fixed buffer.
TEST_F(SerializerTest, HugeStringsAreFine) {
  std::string big(20 * 1024 * 1024, 'x');
  big[5] = '\n';  // escaped on writing
  TestHolder h;
  h.text = big;
  std::string text = DatabaseSerializer::Serialize(h);
  auto back = DatabaseSerializer::Deserialize<TestHolder>(text);
  EXPECT_EQ(back->text, big);
  // Unterminated, or in the wrong place: a clean error.
  EXPECT_NE(ErrorOf(R"({"text":")" + big).find("JSON syntax error"), std::string::npos);
  std::string plain(20 * 1024 * 1024, 'y');
  EXPECT_NE(ErrorOf(R"({"number":")" + plain + "\"}").find("expected a 32-bit integer"), std::string::npos);
}

// Lists and maps come back by value, whereas a registered record comes back as a pointer.
TEST_F(SerializerTest, ListsAndMapsAtTheTop) {
  auto v = DatabaseSerializer::Deserialize<std::vector<std::int32_t>>("[1,2,3]");
  EXPECT_EQ(v, (std::vector<std::int32_t>{1, 2, 3}));
  auto m = DatabaseSerializer::Deserialize<std::map<std::string, float>>(R"({"a":1,"b":0.5})");
  EXPECT_EQ(m.at("b"), 0.5f);
  // One wrong element rejects the whole list; the 1 already read is not returned as a partial
  // result.
  EXPECT_THROW(DatabaseSerializer::Deserialize<std::vector<std::int32_t>>("[1,\"2\"]"), std::runtime_error);
}

}  // namespace
}  // namespace Loom::DB
