/*
 * Turns the service's replies into values and short texts the client can show, without letting a
 * malformed reply throw. ReplyObject is the entry point for JSON, and MemberText and JsonText read
 * single values from it. ReplyReason builds on them to explain a failure in one short line,
 * cleaned by CleanDisplayName and then cut to length. The functions keep no state.
 */
#include "social/ass_reply.h"

#include <exception>

namespace Loom::Social {

std::optional<Kestrel::Json> ReplyObject(const Kestrel::KestrelRequest& req) {
  if (!req.www) return std::nullopt;
  try {
    Kestrel::Json j = req.json();
    if (j.is_object()) return j;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

std::optional<std::string> MemberText(const Kestrel::Json& object, const std::string& key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  // Null, objects and arrays count as absent. Other values that are not strings come back as their
  // JSON text, so 5 gives "5" and true gives "true".
  if (it == object.end() || it->is_null() || it->is_object() || it->is_array()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

std::string JsonText(const Kestrel::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

namespace {
// Cuts `s` to at most `max` bytes without splitting a UTF-8 sequence.
std::string Cut(std::string s, std::size_t max) {
  if (s.size() <= max) return s;
  // s[n] is the first byte to be dropped. While it continues a character, the cut moves back to
  // that character's start: "aé" cut at 2 bytes becomes "a...". The dots come on top of max.
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
  return s + "...";
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}
}  // namespace

std::string ReplyReason(const Kestrel::KestrelRequest& req) {
  const std::string error = req.error().value_or("");
  std::string body = req.www ? Trim(req.text()) : "";
  if (auto j = ReplyObject(req)) {
    // "error" wins over "message", and either one replaces the raw body.
    if (auto e = MemberText(*j, "error")) body = *e;
    else if (auto m = MemberText(*j, "message")) body = *m;
  }
  const auto type = req.www ? req.content_type().value_or("") : "";
  const bool html = type.find("html") != std::string::npos || (!body.empty() && body[0] == '<');
  // A web page tells the player nothing, so the request's own error is used instead, or "no
  // answer" when that is empty too.
  if (body.empty() || html) return Cut(error.empty() ? "no answer" : error, 200);
  // Cleaned before cutting, because a replaced bracket grows from one byte to three.
  return Cut(CleanDisplayName(body), 200);
}

std::string CleanDisplayName(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) continue;
    // C1 controls: U+0080..U+009F are C2 80..C2 9F in UTF-8.
    if (c == 0xC2 && i + 1 < name.size()) {
      const auto d = static_cast<unsigned char>(name[i + 1]);
      if (d >= 0x80 && d <= 0x9F) {
        // Skips the second byte as well; left behind, it would be invalid UTF-8 on its own.
        ++i;
        continue;
      }
    }
    if (c == '<') out += "\xE2\x80\xB9";       // ‹
    else if (c == '>') out += "\xE2\x80\xBA";  // ›
    else out += static_cast<char>(c);
  }
  return out;
}

// Accepts 1 to 128 bytes of ASCII letters, digits, "-", "_" and ".". A slash, a space or any byte
// of a non-ASCII letter makes it false.
bool SafeKey(const std::string& text) {
  if (text.empty() || text.size() > 128) return false;
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace Loom::Social
