/*
 * Checks the outfit code in both directions. Outfit() and EveryPart() build the outfits, so a case
 * is only a list of changes on top of a body's default. One table sends outfits through Encode and
 * Decode and compares the serialized results. Two further tests hold fixed code texts, which fail
 * when the written form changes even if writing and reading still agree with each other. The last
 * two tables pair a bad input with its Problem value and a piece of the message.
 */
#include "avatar/outfit_code.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Loom::Avatar {
namespace {

namespace OC = OutfitCode;

// The outfit the viewer would hold: the default one, then these changes in order.
std::shared_ptr<GirlData> Outfit(const std::vector<std::pair<std::string, std::string>>& changes,
                                 const std::string& body = "Woman1") {
  GirlData withBody;
  withBody.Set("Body", body);
  // Default takes the body from withBody and picks looks to match, so Woman3 starts with Hair3.
  // The changes are set afterwards and win over those derived values.
  auto o = GirlData::Default(&withBody);
  for (const auto& [k, v] : changes) o->Set(k, v);
  return o;
}

std::vector<std::pair<std::string, std::string>> EveryPart(const std::function<std::string(std::string_view)>& value) {
  std::vector<std::pair<std::string, std::string>> out;
  // Entries come in PartNames() order, and value is given the bare part name, so "Top" becomes
  // "LookTop7" in the second round-trip case.
  for (auto p : GirlData::PartNames()) out.emplace_back(std::string(p), value(p));
  return out;
}

struct RoundTrip {
  const char* name;
  std::shared_ptr<GirlData> outfit;
};

TEST(OutfitCode, RoundTripsKeepEveryEntryAndItsOrder) {
  std::vector<RoundTrip> cases = {
      {"default outfit", Outfit({})},
      {"every part changed", Outfit(EveryPart([](std::string_view p) { return "Look" + std::string(p) + "7"; }))},
      {"every part none", Outfit(EveryPart([](std::string_view) { return std::string("none"); }))},
      {"another body keeps its derived hair", Outfit({}, "Woman3")},
      {"another body with another hair", Outfit({{"Hair", "Hair1"}}, "Woman3")},
      {"a body without Woman in it", Outfit({{"Top", "TopTee"}}, "Robot")},
      {"colours in the order set",
       Outfit(
           {{"Top", "TopTee"}, {"Top_color", "#FF0000FF"}, {"Hair_color", "#00000000"}, {"Shoes_color", "#12AB34CD"}})},
      {"a colour for every part", Outfit([] {
         auto v = EveryPart([](std::string_view) { return std::string("#A1B2C3D4"); });
         // EveryPart yields bare part names; the suffix turns each into its colour key, "Top" into
         // "Top_color".
         for (auto& e : v) e.first += "_color";
         return v;
       }())},
      {"colour texts in other forms kept as written", Outfit({{"Hair_color", "#ff00ffcc"}, {"Lips_color", "red"}})},
      {"names in Arabic and with spaces", Outfit({{"Top", "قميص"}, {"Bag", "Big bag #2"}})},
      {"an empty value", Outfit({{"Bag", ""}})},
      {"a value of the longest length", Outfit({{"Bag", std::string(OC::kMaxValueBytes, 'x')}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto enc = OC::Encode(*c.outfit);
    // ASSERT leaves the whole test, since the lines below need a code to read; the cases after a
    // failing one do not run.
    ASSERT_TRUE(enc) << enc.error;
    auto dec = OC::Decode(enc.code);
    ASSERT_TRUE(dec) << dec.error;
    // The serialized texts are compared so that the order of the entries counts, not only their
    // values.
    EXPECT_EQ(dec.outfit->Serialize(), c.outfit->Serialize());
    EXPECT_EQ(dec.version, OC::kVersion);
    // The link form and white space around a paste read the same.
    auto viaLink = OC::Decode("  " + OC::Link(enc.code) + "\r\n");
    ASSERT_TRUE(viaLink) << viaLink.error;
    EXPECT_EQ(*viaLink.outfit, *dec.outfit);
  }
}

// A version byte and a four-byte CRC-32 make 40 bits, which take seven characters at six bits
// each; hence the length of the default outfit's code.
TEST(OutfitCode, CodesAreShortAndOnlyUseLinkSafeCharacters) {
  // Version byte and checksum only: what differs from the default is all a code carries.
  EXPECT_EQ(OC::Encode(*Outfit({})).code, "AaUF3xs");
  auto full = OC::Encode(
      *Outfit({{"Top", "TopTee"}, {"Bottom", "SkirtPleat"}, {"Shoes", "ShoeBoot"}, {"Top_color", "#FF0000FF"}}));
  ASSERT_TRUE(full);
  EXPECT_LT(full.code.size(), 60u);
  // isalnum is defined only for unsigned char values and EOF, so a char that may be negative has
  // to be cast first.
  for (char c : full.code) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << c;
}

TEST(OutfitCode, ReadsACodeWrittenFromTheDocumentedForm) {
  // Built by hand from docs/outfit-code.md (zlib's CRC-32, base64url): Body Woman3, Top
  // TopTee, Eye none, Hair_color #FF0000FF.
  auto dec = OC::Decode("AQAGV29tYW4zEQZUb3BUZWVBhf8AAP9WwxcU");
  ASSERT_TRUE(dec) << dec.error;
  // The changes stand in the order in which the code lists them, because the serialized texts have
  // to match.
  auto want = Outfit({{"Top", "TopTee"}, {"Eye", "none"}, {"Hair_color", "#FF0000FF"}}, "Woman3");
  EXPECT_EQ(dec.outfit->Serialize(), want->Serialize());
  // Hair is not among the entries of the code, so Decode has to derive it from the body.
  EXPECT_EQ(dec.outfit->Get("Hair"), "Hair3");
}

TEST(OutfitCode, RefusesWhatIsNotAGoodCode) {
  struct Bad {
    const char* name;
    std::string text;
    OC::Problem problem;
    const char* says;
  };
  const std::string good = OC::Encode(*Outfit({{"Top", "TopTee"}})).code;
  std::string flipped = good;
  // Putting in 'A', or 'B' where an 'A' already stands, gives a different character that is still
  // in the alphabet, so the refusal is Damaged and not NotACode.
  flipped[3] = flipped[3] == 'A' ? 'B' : 'A';
  // Length decides several cases. Four characters give three bytes, fewer than the four of the
  // checksum. Nine characters leave one over after two groups of four, and its six bits cannot
  // fill a byte. The far too long text has only valid characters, so its length is what makes it
  // NotACode.
  std::vector<Bad> cases = {
      {"nothing", " \n", OC::Problem::Empty, "Paste an outfit code"},
      {"words", "hello world", OC::Problem::NotACode, "not an outfit code"},
      {"punctuation", "!!!!!!!!", OC::Problem::NotACode, "not an outfit code"},
      {"too short for a checksum", "AAAA", OC::Problem::NotACode, "not an outfit code"},
      {"an impossible length", "AaUF3xsAA", OC::Problem::NotACode, "not an outfit code"},
      {"a link to garbage", "dressup://outfit/<script>", OC::Problem::NotACode, "not an outfit code"},
      {"far too long", std::string(OC::kMaxCodeLength + 1, 'A'), OC::Problem::NotACode, "not an outfit code"},
      {"one character changed", flipped, OC::Problem::Damaged, "checksum"},
      {"cut short", good.substr(0, good.size() - 2), OC::Problem::Damaged, "checksum"},
      {"a newer version", "AjwMjqE", OC::Problem::NewerVersion, "newer version"},
      {"a newer version with entries", "AgcBxIOrLQ", OC::Problem::NewerVersion, "newer version"},
      {"version zero", "ANIC740", OC::Problem::Malformed, "does not describe an outfit"},
      {"a part number past the table", "AXLmyTOu", OC::Problem::Malformed, "does not describe an outfit"},
      {"the same part twice", "AREBQREBQnF0y6Y", OC::Problem::Malformed, "does not describe an outfit"},
      {"a value longer than the code", "AREJQVQFu3E", OC::Problem::Malformed, "does not describe an outfit"},
      {"a control character in a value", "AREDYQpiJe0qMw", OC::Problem::Malformed, "does not describe an outfit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto dec = OC::Decode(c.text);
    EXPECT_FALSE(dec);
    EXPECT_EQ(dec.problem, c.problem);
    EXPECT_EQ(dec.outfit, nullptr);
    EXPECT_NE(dec.error.find(c.says), std::string::npos) << dec.error;
  }
}

TEST(OutfitCode, WritingRefusesWhatACodeCannotCarry) {
  struct Bad {
    const char* name;
    std::shared_ptr<GirlData> outfit;
    const char* says;
  };
  // GirlData accepts keys and values that a code cannot hold, so the refusal has to come from
  // Encode. "\xC3" opens a two-byte UTF-8 sequence that is never finished, and the long value is
  // one byte over the length that the round trips accept.
  std::vector<Bad> cases = {
      {"a key that is no part", Outfit({{"Hat", "Cap"}}), "\"Hat\", which is not a part"},
      {"a colour of no part", Outfit({{"Hat_color", "#FFFFFFFF"}}), "\"Hat_color\", which is not a part"},
      {"a control character", Outfit({{"Top", "Tee\x01"}}), "not plain text"},
      {"bytes that are not UTF-8", Outfit({{"Top", "Tee\xC3"}}), "not plain text"},
      {"a value too long", Outfit({{"Top", std::string(OC::kMaxValueBytes + 1, 'x')}}), "too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto enc = OC::Encode(*c.outfit);
    EXPECT_FALSE(enc);
    EXPECT_EQ(enc.problem, OC::Problem::Unencodable);
    EXPECT_TRUE(enc.code.empty());
    EXPECT_NE(enc.error.find(c.says), std::string::npos) << enc.error;
  }
}

}  // namespace
}  // namespace Loom::Avatar
