#include "engine/net/socketio_packet.h"

#include <charconv>

namespace engine::net {

std::optional<SioPacket> ParseSioPacket(std::string_view text, std::string* error) {
  if (text.empty() || text[0] < '0' || text[0] > '6') {
    if (error) *error = "not a Socket.IO packet type";
    return std::nullopt;
  }
  SioPacket packet;
  packet.type = static_cast<SioType>(text[0]);
  std::size_t pos = 1;
  if (packet.type == SioType::BinaryEvent || packet.type == SioType::BinaryAck) {
    // "<attachments>-" precedes the namespace; skipped here, the caller refuses binary packets.
    std::size_t dash = text.find('-', pos);
    if (dash == std::string_view::npos) {
      if (error) *error = "binary packet without attachment count";
      return std::nullopt;
    }
    pos = dash + 1;
  }
  if (pos < text.size() && text[pos] == '/') {
    std::size_t comma = text.find(',', pos);
    std::size_t end = comma == std::string_view::npos ? text.size() : comma;
    packet.nsp = text.substr(pos, end - pos);
    pos = comma == std::string_view::npos ? text.size() : comma + 1;
  }
  std::size_t digits = pos;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits > pos) {
    std::uint64_t id = 0;
    auto [ptr, ec] = std::from_chars(text.data() + pos, text.data() + digits, id);
    if (ec != std::errc{} || ptr != text.data() + digits) {
      if (error) *error = "acknowledgement id out of range";
      return std::nullopt;
    }
    packet.id = id;
    pos = digits;
  }
  packet.payload = text.substr(pos);
  return packet;
}

std::optional<EioHandshake> ParseHandshake(std::string_view json, std::string* error) {
  Json open = Json::parse(json, nullptr, false);
  if (open.is_discarded() || !open.is_object()) {
    if (error) *error = "open packet is not a JSON object";
    return std::nullopt;
  }
  EioHandshake handshake;
  auto sid = open.find("sid");
  if (sid == open.end() || !sid->is_string()) {
    if (error) *error = "open packet has no text member \"sid\"";
    return std::nullopt;
  }
  handshake.sid = sid->get<std::string>();
  // Absent or odd timings keep the defaults; a zero or negative interval would spin the pinger.
  auto millis = [&](const char* name, std::chrono::milliseconds& out) {
    auto it = open.find(name);
    if (it != open.end() && it->is_number() && it->get<double>() >= 1) {
      out = std::chrono::milliseconds{static_cast<long long>(it->get<double>())};
    }
  };
  millis("pingInterval", handshake.pingInterval);
  millis("pingTimeout", handshake.pingTimeout);
  return handshake;
}

namespace {
void AppendId(std::string& out, std::optional<std::uint64_t> id) {
  if (!id) return;
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, *id);
  out.append(digits, end);
}
}  // namespace

std::string EncodeEventBody(std::string_view event, const Json& args) {
  // One dump of the array, spliced after the event name: no temporary array copy per emit.
  std::string name = Json(event).dump();
  std::string body = args.is_array() ? args.dump() : Json::array({args}).dump();
  std::string out;
  out.reserve(2 + name.size() + body.size());
  out += '[';
  out += name;
  if (body.size() > 2) {
    out += ',';
    out.append(body, 1, std::string::npos);
  } else {
    out += ']';
  }
  return out;
}

std::string EncodeEventPacket(std::optional<std::uint64_t> id, std::string_view body) {
  std::string out;
  out.reserve(2 + 20 + body.size());
  out += "42";
  AppendId(out, id);
  out += body;
  return out;
}

std::string EncodeEvent(std::string_view event, const Json& args, std::optional<std::uint64_t> id) {
  return EncodeEventPacket(id, EncodeEventBody(event, args));
}

}  // namespace engine::net
