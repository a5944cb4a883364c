#include "engine/net/socketio_packet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace engine::net {
namespace {

TEST(SocketIoPacket, ParsesTypeNamespaceIdAndPayload) {
  struct Case {
    std::string text;
    SioType type;
    std::string nsp;
    std::optional<std::uint64_t> id;
    std::string payload;
  };
  const Case cases[] = {
      {"2[\"a\",1]", SioType::Event, "/", std::nullopt, "[\"a\",1]"},
      {"212[\"a\"]", SioType::Event, "/", 12, "[\"a\"]"},
      {"30[]", SioType::Ack, "/", 0, "[]"},
      {"318446744073709551615[null]", SioType::Ack, "/", 18446744073709551615ull, "[null]"},
      {"0", SioType::Connect, "/", std::nullopt, ""},
      {"0{\"sid\":\"x\"}", SioType::Connect, "/", std::nullopt, "{\"sid\":\"x\"}"},
      {"1", SioType::Disconnect, "/", std::nullopt, ""},
      {"2/chat,5[\"a\"]", SioType::Event, "/chat", 5, "[\"a\"]"},
      {"0/admin,", SioType::Connect, "/admin", std::nullopt, ""},
      {"4\"not allowed\"", SioType::Error, "/", std::nullopt, "\"not allowed\""},
      {"51-[\"a\",{\"_placeholder\":true,\"num\":0}]", SioType::BinaryEvent, "/", std::nullopt,
       "[\"a\",{\"_placeholder\":true,\"num\":0}]"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto packet = ParseSioPacket(c.text, &error);
    ASSERT_TRUE(packet) << c.text << ": " << error;
    EXPECT_EQ(packet->type, c.type) << c.text;
    EXPECT_EQ(packet->nsp, c.nsp) << c.text;
    EXPECT_EQ(packet->id, c.id) << c.text;
    EXPECT_EQ(packet->payload, c.payload) << c.text;
  }
}

TEST(SocketIoPacket, RefusesWhatIsNoPacket) {
  for (std::string text : {"", "x", "9[]", "7", "5[\"no dash\"]", "399999999999999999999999[]"}) {
    std::string error;
    EXPECT_FALSE(ParseSioPacket(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(SocketIoPacket, ReadsTheOpenPacket) {
  std::string error;
  auto open = ParseHandshake(R"({"sid":"abc","upgrades":[],"pingInterval":300,"pingTimeout":200})", &error);
  ASSERT_TRUE(open) << error;
  EXPECT_EQ(open->sid, "abc");
  EXPECT_EQ(open->pingInterval.count(), 300);
  EXPECT_EQ(open->pingTimeout.count(), 200);

  // Missing or unusable timings keep the defaults rather than spinning the pinger.
  auto defaults = ParseHandshake(R"({"sid":"abc","pingInterval":0,"pingTimeout":"x"})", &error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(defaults->pingInterval, EioHandshake{}.pingInterval);
  EXPECT_EQ(defaults->pingTimeout, EioHandshake{}.pingTimeout);

  for (std::string bad : {"", "not json", "[]", R"({"pingInterval":1})", R"({"sid":5})"}) {
    EXPECT_FALSE(ParseHandshake(bad, &error)) << bad;
  }
}

TEST(SocketIoPacket, EncodesEventsWithArgumentsInOrder) {
  struct Case {
    std::string event;
    Json args;
    std::optional<std::uint64_t> id;
    std::string expected;
  };
  const Case cases[] = {
      {"GET", Json::array({"/games/"}), 0, R"(420["GET","/games/"])"},
      {"LOGOUT", Json::array(), 7, R"(427["LOGOUT"])"},
      {"INSERT", Json::array({"/p/", "v", nullptr}), 12, R"(4212["INSERT","/p/","v",null])"},
      {"note", Json::array({Json::parse(R"({"b":1,"a":{"d":2,"c":3}})")}), std::nullopt,
       R"(42["note",{"b":1,"a":{"d":2,"c":3}}])"},
      {"one", Json(5), std::nullopt, R"(42["one",5])"},  // a lone value is one argument
      {"say \"hi\"", Json::array({"caf\xC3\xA9"}), std::nullopt, "42[\"say \\\"hi\\\"\",\"caf\xC3\xA9\"]"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeEvent(c.event, c.args, c.id), c.expected);
}

// One bad character costs one character: an unpaired surrogate escape (what JavaScript writes for
// a lone surrogate) or a byte that is not UTF-8 becomes U+FFFD; everything else is kept.
TEST(SocketIoPacket, UndecodableCharactersAreReplacedNotTheWholeText) {
  struct Case {
    std::string text;
    std::size_t replaced;
    Json expected;  // null: not JSON even after the repair
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {R"(["hi \ud800 there"])", 1, Json::array({"hi " + fffd + " there"})},
      {R"(["\udc00"])", 1, Json::array({fffd})},
      {R"(["\ud800\ud800"])", 2, Json::array({fffd + fffd})},
      {R"(["\ud800x"])", 1, Json::array({fffd + "x"})},
      {R"(["\ud83d\ude00"])", 0, Json::array({"\xF0\x9F\x98\x80"})},                    // a proper pair
      {R"(["\\ud800"])", 0, Json::array({"\\ud800"})},                                   // an escaped backslash
      {R"({"\ud800":1})", 1, Json::object({{fffd, 1}})},                                 // keys too
      {"[\"a\xFF" "b\"]", 1, Json::array({"a" + fffd + "b"})},                             // not UTF-8
      {"[\"\xED\xA0\x80\"]", 3, Json::array({fffd + fffd + fffd})},                      // an encoded surrogate
      {"[\"\xC3\xA9\"]", 0, Json::array({"\xC3\xA9"})},                                  // é stays
      {R"(["a\"\ud800"])", 1, Json::array({"a\"" + fffd})},
      {R"([1,)", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::size_t replaced = 99;
    Json parsed = ParseReplacingUndecodable(c.text, &replaced);
    if (c.expected.is_null()) {
      EXPECT_TRUE(parsed.is_discarded());
      continue;
    }
    ASSERT_FALSE(parsed.is_discarded());
    EXPECT_EQ(parsed, c.expected);
    EXPECT_EQ(replaced, c.replaced);
  }
}

// Over random strings of escapes, quotes and bytes: text that already is JSON is never touched,
// and whatever the repair gives out is valid UTF-8 (nlohmann's writer accepts every string).
TEST(SocketIoPacket, TheRepairNeverTouchesValidJsonAndAlwaysGivesUtf8) {
  // TEST_SEED=N replays a run.
  const char* fixed = std::getenv("TEST_SEED");
  const unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const std::vector<std::string> pieces = {"a", "\\\\", "\\\"", "\\n", "\\u0041", "\\ud800", "\\udc00", "\\ud83d\\ude00",
                                           "\xC3\xA9", "\xFF", "\xED\xA0\x80", "\xF0\x9F\x98\x80", "\xE2\x82", "u", "\\"};
  int rescued = 0;
  for (int i = 0; i < 10000; ++i) {
    std::string text = "[\"";
    for (int n = std::uniform_int_distribution(0, 8)(random); n > 0; --n)
      text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    text += "\"]";
    std::size_t replaced = 0;
    const std::string repaired = ReplaceUndecodable(text, &replaced);
    Json original = Json::parse(text, nullptr, false);
    if (!original.is_discarded()) {
      ASSERT_EQ(replaced, 0u) << text;
      ASSERT_EQ(repaired, text);
    }
    Json parsed = ParseReplacingUndecodable(text);
    if (!parsed.is_discarded()) {
      ASSERT_NO_THROW((void)parsed.dump()) << text;  // dump() throws on bytes that are not UTF-8
      if (original.is_discarded()) ++rescued;
    }
  }
  EXPECT_GT(rescued, 1000);  // the strings exercise the repair, not only the fast path
}

}  // namespace
}  // namespace engine::net
