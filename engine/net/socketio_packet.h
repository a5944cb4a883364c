// Engine.IO and Socket.IO packet text, as carried in one WebSocket text frame.
//
// Engine.IO: one type digit, then a payload ("0{...}" open, "2" ping, "3" pong, "4..." message).
// Socket.IO (inside an Engine.IO message): one type digit, an optional "/namespace,", an
// optional acknowledgement id, then a JSON payload ("2[...]" event, "3<id>[...]" ack).
// Pure functions, no I/O and no state: safe on any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::net {

using Json = nlohmann::ordered_json;

enum class EioType : char {
  Open = '0', Close = '1', Ping = '2', Pong = '3', Message = '4', Upgrade = '5', Noop = '6'
};

enum class SioType : char {
  Connect = '0', Disconnect = '1', Event = '2', Ack = '3', Error = '4',
  BinaryEvent = '5', BinaryAck = '6'
};

struct SioPacket {
  SioType type = SioType::Event;
  std::string_view nsp = "/";
  std::optional<std::uint64_t> id;
  std::string_view payload;  // JSON text (may be empty)
};

// Parses the Socket.IO part of an Engine.IO message (the text after the leading '4').
// Returns nullopt and sets `error` when the text is not a Socket.IO packet.
std::optional<SioPacket> ParseSioPacket(std::string_view text, std::string* error);

// The fields of the Engine.IO open packet that the client uses.
struct EioHandshake {
  std::string sid;
  std::chrono::milliseconds pingInterval{25000};
  std::chrono::milliseconds pingTimeout{20000};
};
std::optional<EioHandshake> ParseHandshake(std::string_view json, std::string* error);

// "42<id>[\"event\",args...]" for an event on the default namespace; `args` must be an array.
std::string EncodeEvent(std::string_view event, const Json& args, std::optional<std::uint64_t> id);
// The same packet in two steps: the JSON part ("[\"event\",args...]"), which is the costly one
// and needs no lock, then the header with the id prepended to it.
std::string EncodeEventBody(std::string_view event, const Json& args);
std::string EncodeEventPacket(std::optional<std::uint64_t> id, std::string_view body);

// JSON text whose strings hold what JSON cannot carry as Unicode - an unpaired surrogate escape
// ("\ud800", which JavaScript's JSON.stringify writes for a lone surrogate) or bytes that are
// not UTF-8 - has each such character replaced by U+FFFD, so one bad character costs one
// character, not the whole message. Returns the repaired text and sets `replaced` to the count
// (0: nothing to repair, the text is returned unchanged).
std::string ReplaceUndecodable(std::string_view json, std::size_t* replaced);
// Json::parse, retried once on ReplaceUndecodable's text when it fails; a discarded value when
// it is still not JSON. `replaced` (optional) gets the number of replaced characters.
Json ParseReplacingUndecodable(std::string_view json, std::size_t* replaced = nullptr);

}  // namespace engine::net
