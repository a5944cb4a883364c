/*
 * Translates between Socket.IO frame text and values, in both directions and without shared state.
 * Parsing walks the text once from left to right and reports failure through an empty optional and
 * an error string, not an exception. Encoding has two stages, the JSON body and then the header
 * with the id, so the body can be built before the id is known. Incoming JSON is parsed as it
 * stands first, and the character-by-character repair runs when that parse fails.
 */
#include "engine/net/socketio_packet.h"

#include <algorithm>
#include <charconv>

namespace engine::net {

// The namespace and payload of the result are views into `text`, so its buffer must outlive the
// packet. `error` may be null and is written only on failure. Example: "2/chat,5[\"a\"]" has its
// comma at 6, which gives "/chat", then id 5 at position 7 and the payload from 8.
std::optional<SioPacket> ParseSioPacket(std::string_view text, std::string* error) {
  if (text.empty() || text[0] < '0' || text[0] > '6') {
    if (error) *error = "not a Socket.IO packet type";
    return std::nullopt;
  }
  SioPacket packet;
  // The range check above makes this cast valid, since the enumerators are the digit characters
  // themselves.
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
    // With no comma the namespace takes the rest of the text, leaving no id and an empty payload.
    std::size_t end = comma == std::string_view::npos ? text.size() : comma;
    packet.nsp = text.substr(pos, end - pos);
    pos = comma == std::string_view::npos ? text.size() : comma + 1;
  }
  std::size_t digits = pos;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // No digits leaves the id unset, which differs from id 0: "30[]" acknowledges id 0.
  if (digits > pos) {
    std::uint64_t id = 0;
    auto [ptr, ec] = std::from_chars(text.data() + pos, text.data() + digits, id);
    // The range holds digits only, so failure here means the number does not fit 64 bits.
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
  // The `false` turns exceptions off; malformed text gives a discarded value instead.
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
    // Compared before truncation to whole milliseconds: 0.5 would become 0, so it is refused,
    // while 300.7 becomes 300.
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
  // The largest 64-bit id has 20 digits, so the conversion cannot run out of room and `ec` needs
  // no check.
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, *id);
  out.append(digits, end);
}
}  // namespace

std::string EncodeEventBody(std::string_view event, const Json& args) {
  // One dump of the array, spliced after the event name: no temporary array copy per emit.
  std::string name = Json(event).dump();
  // Anything but an array is wrapped as a single argument, so 5 becomes "[5]" and null becomes
  // "[null]".
  std::string body = args.is_array() ? args.dump() : Json::array({args}).dump();
  std::string out;
  out.reserve(2 + name.size() + body.size());
  out += '[';
  out += name;
  // A body of two characters is "[]", no arguments. Otherwise the copy starts after the opening
  // bracket and brings the closing one along: "one" with "[5]" gives ["one",5].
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

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of "\uXXXX" at `at` (pointing at the backslash), or -1.
int EscapedUnit(std::string_view s, std::size_t at) {
  // The length test comes first, so callers may pass a position at or past the end.
  if (at + 6 > s.size() || s[at] != '\\' || s[at + 1] != 'u') return -1;
  int v = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    int d = HexDigit(s[i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// Length of the well-formed UTF-8 sequence at `at`, or 0 (Unicode's table 3-7: no overlong
// forms, no encoded surrogates, nothing past U+10FFFF).
std::size_t Utf8Length(std::string_view s, std::size_t at) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(at);
  std::size_t n;
  // Bounds for the second byte alone; a few lead bytes narrow them, and later bytes use the full
  // 80 to BF. ED A0 80 fails on its second byte, and as A0 and 80 cannot lead a sequence either,
  // the repair replaces three bytes.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (at + n > s.size()) return 0;
  if (b(at + 1) < lo || b(at + 1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (b(at + i) < 0x80 || b(at + i) > 0xBF) return 0;
  return n;
}

}  // namespace

// Escapes count only inside strings, hence the quote tracking.
std::string ReplaceUndecodable(std::string_view s, std::size_t* replaced) {
  static constexpr std::string_view kEscapedFffd = "\\ufffd";
  static constexpr std::string_view kFffd = "\xEF\xBF\xBD";
  std::size_t count = 0;
  std::string out;
  out.reserve(s.size());
  bool inString = false;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Bytes outside ASCII: kept when they are UTF-8, else one U+FFFD per bad byte.
      if (std::size_t n = Utf8Length(s, i)) {
        out.append(s.substr(i, n));
        i += n;
      } else {
        out.append(kFffd);
        ++count;
        ++i;
      }
      continue;
    }
    if (!inString) {
      if (c == '"') inString = true;
      out.push_back(c);
      ++i;
      continue;
    }
    if (c == '"') {
      inString = false;
      out.push_back(c);
      ++i;
      continue;
    }
    if (c != '\\') {
      out.push_back(c);
      ++i;
      continue;
    }
    const int unit = EscapedUnit(s, i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const int next = EscapedUnit(s, i + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        out.append(s.substr(i, 12));  // a proper pair
        i += 12;
      } else {
        out.append(kEscapedFffd);
        ++count;
        i += 6;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      out.append(kEscapedFffd);  // a low half with no high half before it
      ++count;
      i += 6;
    } else {
      // Any other escape: the backslash and the character it escapes, so that an escaped
      // quote or backslash does not end the string here.
      out.append(s.substr(i, std::min<std::size_t>(2, s.size() - i)));
      i += 2;
    }
  }
  if (replaced) *replaced = count;
  if (count == 0) return std::string(s);
  return out;
}

Json ParseReplacingUndecodable(std::string_view json, std::size_t* replaced) {
  if (replaced) *replaced = 0;
  Json value = Json::parse(json, nullptr, false);
  if (!value.is_discarded()) return value;
  std::size_t count = 0;
  std::string repaired = ReplaceUndecodable(json, &count);
  // Nothing was replaced, so a second parse would fail on the same text.
  if (count == 0) return value;
  if (replaced) *replaced = count;
  return Json::parse(repaired, nullptr, false);
}

}  // namespace engine::net
