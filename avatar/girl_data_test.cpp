// The outfit record: defaults, order of entries, its text form and outfits from elsewhere.
#include "avatar/girl_data.h"

#include <gtest/gtest.h>

#include "avatar/avatar_test_util.h"

namespace Loom::Avatar {
namespace {

TEST(GirlData, DefaultOutfitTextStartsWithBodyEyeShadowInOrder) {
  auto d = GirlData::Default();
  const std::string text = d->Serialize();
  // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means the
  // text begins with exactly this prefix.
  EXPECT_EQ(text.rfind(R"({"dic":{"Body":"Woman1","Eye":"Shine","EyeShadow":"none",)", 0), 0u) << text;
  EXPECT_EQ(text.find("_color"), std::string::npos);
  EXPECT_EQ(text.find(' '), std::string::npos);
  // Must hold before the loop, which uses one PartNames() index per entry.
  ASSERT_EQ(d->dic.size(), 46u);
  std::size_t i = 0;
  for (const auto& [k, v] : d->dic) EXPECT_EQ(k, GirlData::PartNames()[i++]);
  EXPECT_EQ(d->Get("Hair"), "Hair1");
  EXPECT_EQ(d->Get("Nail"), "nail");
  EXPECT_EQ(d->Get("Background"), "0default");
  // The closing braces are part of the search, so TattooAnkle has to be the last entry and nothing
  // may follow dic.
  EXPECT_NE(text.find(R"("TattooAnkle":"none"}})"), std::string::npos);
}

TEST(GirlData, TextRoundTripKeepsEntriesAndOrder) {
  auto d = GirlData::Default();
  d->Set("Top", "TopTee");
  d->Set("Hair_color", "#FF0000FF");
  d->Set("Top", "TopTank");  // keeps its first place
  auto back = GirlData::FromText(d->Serialize());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, *d);
  EXPECT_EQ(back->Serialize(), d->Serialize());
  // Had the second Set moved Top to the end, its text would come after Sock and this comparison
  // would fail.
  EXPECT_LT(d->Serialize().find("\"Top\":\"TopTank\""), d->Serialize().find("\"Sock\""));
}

TEST(GirlData, DefaultKeepsThePreviousBodyAndDerivesHair) {
  GirlData prev;
  prev.Set("Body", "Woman3");
  // Hair follows from the body's name: Woman3 gives Hair3, while Robot comes out unchanged as the
  // hair look.
  EXPECT_EQ(GirlData::Default(&prev)->Get("Hair"), "Hair3");
  prev.Set("Body", "Robot");
  EXPECT_EQ(GirlData::Default(&prev)->Get("Hair"), "Robot");
}

TEST(GirlData, CopyIsIndependentAndDictionaryIsTheRecord) {
  auto a = GirlData::Default();
  auto b = a->Copy();
  b->Set("Top", "TopTee");
  EXPECT_EQ(a->Get("Top"), "none");
  // The dictionary is handed out by reference, so a write through it shows in the next Get.
  a->toDictionary()["Top"] = "TopCrop";
  EXPECT_EQ(a->Get("Top"), "TopCrop");
}

TEST(GirlData, AssignmentExpression) {
  // The first two fields become part and look, and the third is ignored; a text with no semicolon
  // gives no assignment.
  auto a = GirlData::ParseAssignment("Top;Shirt3;x");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->first, "Top");
  EXPECT_EQ(a->second, "Shirt3");
  EXPECT_FALSE(GirlData::ParseAssignment("Top"));
}

TEST(GirlData, ReadingAMissingPartIsAnError) {
  GirlData d;
  EXPECT_THROW(d.Get("Top"), std::out_of_range);
}

TEST(GirlData, OutfitFromElsewhereIsMendedAndReported) {
  testing::LogRecorder log;
  // Unknown part, unknown look and a bad colour are kept (the widgets cope); the missing
  // parts are filled so the avatar is whole.
  auto d = GirlData::FromText(R"({"dic":{"Body":"Woman2","Wings":"Big","Top":"NoSuchTop","Top_color":"pink!"}})");
  ASSERT_TRUE(d);
  // The text has no Hair, so it is filled from the Body it does carry, Woman2, and not from the
  // default Woman1.
  EXPECT_EQ(d->Get("Hair"), "Hair2");
  EXPECT_EQ(d->Get("Top"), "NoSuchTop");
  EXPECT_EQ(d->Get("Wings"), "Big");
  for (auto part : GirlData::PartNames()) EXPECT_TRUE(d->Has(part)) << part;
  // Missing parts are listed in part order, so with Body present the list opens with Eye.
  EXPECT_TRUE(log.HasContaining("warning: GirlData filled missing parts with defaults: Eye, EyeShadow"));
}

TEST(GirlData, UnreadableOutfitTextGivesNothingAndAnError) {
  testing::LogRecorder log;
  for (const char* text : {"", "{", "[1,2]", R"({"dic":5})", "null"}) {
    EXPECT_FALSE(GirlData::FromText(text)) << text;
  }
  EXPECT_TRUE(log.HasContaining("error: GirlData unreadable outfit"));
}

}  // namespace
}  // namespace Loom::Avatar
