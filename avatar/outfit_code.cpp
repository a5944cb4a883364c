/*
 * Packs an outfit into bytes, adds a checksum and writes the result as base64url text, and reads
 * such text back. Encode leaves out each part that equals its default, and Decode starts from the
 * same defaults and lays the entries over them, so both depend on GirlData's default outfits and
 * on the order of its part names. Decode runs its checks from cheap to detailed and builds an
 * outfit after the last one has passed.
 */
#include "avatar/outfit_code.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Loom::Avatar::OutfitCode {
namespace {

// Entry tags: the top two bits say what follows, the low six the part's index in the table.
constexpr std::uint8_t kPartText = 0x00;   // + length, bytes
constexpr std::uint8_t kPartNone = 0x40;   // the part shows nothing
constexpr std::uint8_t kColorRgba = 0x80;  // + 4 bytes R, G, B, A ("#RRGGBBAA")
constexpr std::uint8_t kColorText = 0xC0;  // + length, bytes (a colour text in another form)
// Indices 0 to 45 fit the tag's six low bits. A table of more than 64 parts would spill into the
// kind bits.
constexpr std::size_t kPartCount = 46;
constexpr std::string_view kColorSuffix = "_color";

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The usual reflected CRC-32, one table lookup per byte. The table is built on the first call. The
// count n lets Decode check the bytes in front of the stored checksum without copying them.
std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes, std::size_t n) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Three bytes become four characters and no "=" padding is written: one byte left over gives two
// characters, two give three. The reserved size follows the same sums, for example (2 * 4 + 2) / 3
// = 3.
std::string ToBase64Url(const std::vector<std::uint8_t>& in) {
  std::string out;
  out.reserve((in.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
  }
  if (i + 1 == in.size()) {
    std::uint32_t v = in[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
  } else if (i + 2 == in.size()) {
    std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

// The inverse of kAlphabet: the ranges follow its order, so the two must change together.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// nullopt for a character outside the alphabet or a length no encoder writes (4n + 1).
std::optional<std::vector<std::uint8_t>> FromBase64Url(std::string_view s) {
  // A single character beyond a group of four carries six bits, too few for a byte.
  if (s.size() % 4 == 1) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(s.size() * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : s) {
    int v = Sextet(c);
    if (v < 0) return std::nullopt;
    // Old bits may run off the top of acc. That does no harm, since at most 12 low bits are still
    // in use and unsigned shifts drop the rest.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // Left-over bits must be zero, so one outfit has exactly one code.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
  // "AA" passes the test above: 12 bits give one byte and four zero bits. "AB" leaves 0001 over
  // and is refused, though it would give the same byte.
  return out;
}

// Valid UTF-8 without control characters: values end up in logs, JSON and child names.
bool CleanText(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x20 || b == 0x7F) return false;
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The lead byte tells how many bytes follow. 0x80 to 0xC1 and anything above 0xF4 cannot start
    // a character, and a sequence cut off by the end of the text is refused too.
    const int extra = b >= 0xF0 ? (b <= 0xF4 ? 3 : -1) : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return false;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three following
    // bytes.
    std::uint32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    // Refuses a character written longer than it needs to be, such as E0 80 80 for zero, and also
    // surrogates and values past the end of Unicode.
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// The index found here is what a code stores, so reordering PartNames() would change the meaning
// of codes already shared.
std::optional<std::size_t> PartIndex(std::string_view name) {
  const auto& names = GirlData::PartNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case is not the form the game writes: kept as text, unchanged
}

// "#RRGGBBAA" in upper case, the form the colour manager writes, as four bytes.
std::optional<std::array<std::uint8_t, 4>> CanonicalRgba(std::string_view s) {
  // "#FF0000FF" gives FF 00 00 FF. "#ff0000ff" gives nullopt, and Encode then stores it as text,
  // so that it comes back letter for letter.
  if (s.size() != 9 || s[0] != '#') return std::nullopt;
  std::array<std::uint8_t, 4> out{};
  for (int k = 0; k < 4; ++k) {
    int hi = HexDigit(s[1 + 2 * k]), lo = HexDigit(s[2 + 2 * k]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[k] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return out;
}

// The inverse of CanonicalRgba; p must point at four readable bytes.
std::string RgbaText(const std::uint8_t* p) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s = "#";
  for (int k = 0; k < 4; ++k) {
    s += kHex[p[k] >> 4];
    s += kHex[p[k] & 15];
  }
  return s;
}

// Encode and Decode both get their defaults here. If they differed, the parts left out of a code
// would come back changed.
std::shared_ptr<GirlData> DefaultFor(const std::string& body) {
  GirlData withBody;
  withBody.Set("Body", body);
  return GirlData::Default(&withBody);
}

Encoded Refuse(std::string error) { return {{}, Problem::Unencodable, std::move(error)}; }

Decoded Fail(Problem p, std::string error, int version = 0) { return {nullptr, p, std::move(error), version}; }

constexpr const char* kNotACode = "This is not an outfit code";
constexpr const char* kDamaged = "This outfit code is damaged (its checksum does not match): copy it again";
constexpr const char* kMalformed = "This outfit code is damaged: it does not describe an outfit";

}  // namespace

Encoded Encode(const GirlData& outfit) {
  const std::string body = outfit.Has("Body") ? outfit.Get("Body") : "Woman1";
  auto defaults = DefaultFor(body);
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(kVersion)};
  auto putText = [&bytes](std::uint8_t tag, const std::string& value) {
    bytes.push_back(tag);
    // The length has one byte, so the kMaxValueBytes check further down must come before any call.
    bytes.push_back(static_cast<std::uint8_t>(value.size()));
    bytes.insert(bytes.end(), value.begin(), value.end());
  };
  for (const auto& [key, value] : outfit.dic) {
    std::string_view k = key;
    // The size test is strict, so a key that is just "_color" does not count as the colour of a
    // nameless part; it is looked up as a part name instead.
    const bool colour = k.size() > kColorSuffix.size() && k.ends_with(kColorSuffix);
    auto index = PartIndex(colour ? k.substr(0, k.size() - kColorSuffix.size()) : k);
    if (!index) {
      // The key is quoted in the message only when it is clean and at most 64 bytes long, because
      // the text goes to the player and the log.
      const std::string shown = CleanText(key) && key.size() <= 64 ? "\"" + key + "\"" : "an entry";
      return Refuse("The outfit holds " + shown + ", which is not a part: it cannot go in an outfit code");
    }
    if (value.size() > kMaxValueBytes) return Refuse("The value of " + key + " is too long for an outfit code");
    if (!CleanText(value)) return Refuse("The value of " + key + " is not plain text: it cannot go in an outfit code");
    const auto i = static_cast<std::uint8_t>(*index);
    if (colour) {
      // Colours are written whenever the outfit has them, without a comparison with a default. The
      // usual form takes five bytes with its tag.
      if (auto rgba = CanonicalRgba(value)) {
        bytes.push_back(kColorRgba | i);
        bytes.insert(bytes.end(), rgba->begin(), rgba->end());
      } else {
        putText(kColorText | i, value);
      }
    } else if (value != (key == "Body" ? std::string("Woman1") : defaults->Get(key))) {
      // The body decides the other defaults (the hair), so it is compared with the first
      // outfit's body, not with itself.
      if (value == "none")
        bytes.push_back(kPartNone | i);
      else
        putText(kPartText | i, value);
    }
  }
  // The checksum covers the version byte and the entries and is taken before its own bytes are
  // added. It goes in high byte first, the order Decode reads.
  const std::uint32_t crc = Crc32(bytes, bytes.size());
  for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<std::uint8_t>(crc >> s));
  return {ToBase64Url(bytes), Problem::None, {}};
}

Decoded Decode(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return Fail(Problem::Empty, "Paste an outfit code first");
  // This first limit leaves room for the link prefix, 8192 + 17 characters; the second one holds
  // the bare code to 8192.
  if (text.size() > kMaxCodeLength + kLinkPrefix.size()) return Fail(Problem::NotACode, kNotACode);
  if (text.starts_with(kLinkPrefix)) text.remove_prefix(kLinkPrefix.size());
  if (text.size() > kMaxCodeLength) return Fail(Problem::NotACode, kNotACode);
  auto raw = FromBase64Url(text);
  // Version and checksum at the least.
  if (!raw || raw->size() < 5) return Fail(Problem::NotACode, kNotACode);
  const auto& b = *raw;
  // Both the index of the first checksum byte and the limit for the entries.
  const std::size_t end = b.size() - 4;
  const std::uint32_t stored =
      (std::uint32_t{b[end]} << 24) | (std::uint32_t{b[end + 1]} << 16) | (std::uint32_t{b[end + 2]} << 8) | b[end + 3];
  // The checksum is tested before the version, so a damaged version byte is not taken for a newer
  // game. A later format must keep the version first and the checksum last to be recognised here.
  if (Crc32(b, end) != stored) return Fail(Problem::Damaged, kDamaged);
  const int version = b[0];
  if (version > kVersion)
    return Fail(Problem::NewerVersion,
                "This outfit code comes from a newer version of the game (code version " + std::to_string(version) +
                    ", this game reads up to " + std::to_string(kVersion) + "): update the game to try it",
                version);
  if (version < 1) return Fail(Problem::Malformed, kMalformed, version);

  struct Entry {
    std::uint8_t kind;
    std::size_t part;
    std::string value;
  };
  // Entries are collected first because the defaults depend on the body, which may stand anywhere
  // among them.
  std::vector<Entry> entries;
  // Parts and colours are tracked apart, so "Top" and "Top_color" may both appear, each once.
  std::array<bool, kPartCount> partSeen{}, colourSeen{};
  std::optional<std::string> body;
  for (std::size_t at = 1; at < end;) {
    const std::uint8_t tag = b[at++];
    // A tag of 0x83, for example, is kind 0x80 and part 3, with four colour bytes to follow.
    const std::uint8_t kind = tag & 0xC0;
    const std::size_t part = tag & 0x3F;
    // Six bits reach 63, so a tag can hold an index that names no part.
    if (part >= kPartCount) return Fail(Problem::Malformed, kMalformed, version);
    auto& seen = kind == kColorRgba || kind == kColorText ? colourSeen : partSeen;
    if (seen[part]) return Fail(Problem::Malformed, kMalformed, version);  // no encoder writes an entry twice
    seen[part] = true;
    std::string value;
    if (kind == kPartNone) {
      value = "none";
    } else if (kind == kColorRgba) {
      if (end - at < 4) return Fail(Problem::Malformed, kMalformed, version);
      value = RgbaText(&b[at]);
      at += 4;
    } else {
      if (at >= end) return Fail(Problem::Malformed, kMalformed, version);
      const std::size_t n = b[at++];
      // Since at does not pass end, the subtraction cannot wrap. With n = 0 at may equal end, and
      // b[at] is then a checksum byte, still inside the vector.
      if (end - at < n) return Fail(Problem::Malformed, kMalformed, version);
      value.assign(reinterpret_cast<const char*>(&b[at]), n);
      at += n;
      if (!CleanText(value)) return Fail(Problem::Malformed, kMalformed, version);
    }
    if (kind == kPartText || kind == kPartNone) {
      // Part 0 is taken to be the body, so PartNames() must keep "Body" first.
      if (part == 0) body = value;
    }
    entries.push_back({kind, part, std::move(value)});
  }
  auto outfit = DefaultFor(body.value_or("Woman1"));
  const auto& names = GirlData::PartNames();
  for (auto& e : entries) {
    std::string key(names[e.part]);
    if (e.kind == kColorRgba || e.kind == kColorText) key += kColorSuffix;
    outfit->Set(key, std::move(e.value));
  }
  return {std::move(outfit), Problem::None, {}, version};
}

}  // namespace Loom::Avatar::OutfitCode
