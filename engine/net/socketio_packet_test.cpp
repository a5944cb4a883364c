#include "engine/net/socketio_packet.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine::net
