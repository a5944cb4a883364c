// Outfit codes: a whole outfit as a short text a player can paste anywhere (a chat, a web
// page) and another player pastes back into the game to try the look. docs/outfit-code.md
// describes the form; in short it is base64url of
//   version byte, entries (only what differs from the default outfit for that body), CRC-32
// and the link form is "dressup://outfit/" + code.
//
// Reading never trusts the text: a code of another version, one whose checksum does not
// match, or anything that is not a code gives an error meant for the player and no outfit.
// Pure functions; any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "avatar/girl_data.h"

namespace Loom::Avatar::OutfitCode {

// The version this build writes and the newest it reads.
inline constexpr int kVersion = 1;
inline constexpr std::string_view kLinkPrefix = "dressup://outfit/";
// A longer paste is refused before it is looked at (a whole outfit of long names fits well).
inline constexpr std::size_t kMaxCodeLength = 8192;
// Longest part value or colour text a code carries (item names are far shorter).
inline constexpr std::size_t kMaxValueBytes = 255;

enum class Problem {
  None,
  Empty,         // nothing pasted
  NotACode,      // wrong characters, too short or too long
  Damaged,       // checksum mismatch
  NewerVersion,  // a later game wrote it
  Malformed,     // checksum fine but the entries do not read (or name no part)
  Unencodable,   // (writing) the outfit holds something a code cannot carry
};

struct Encoded {
  std::string code;  // empty on failure
  Problem problem = Problem::None;
  std::string error;  // for the player / the log
  explicit operator bool() const { return problem == Problem::None; }
};

struct Decoded {
  std::shared_ptr<GirlData> outfit;  // every part present; nullptr on failure
  Problem problem = Problem::None;
  std::string error;
  int version = 0;  // the version the code says it has, when it could be read
  explicit operator bool() const { return problem == Problem::None; }
};

// The code of `outfit`. Fails (Unencodable) when the outfit holds a key that is neither a
// part nor a part's "_color", or a value longer than kMaxValueBytes or that is not UTF-8.
Encoded Encode(const GirlData& outfit);

// Reads a code or a link (surrounding white space is ignored). The outfit comes back with
// the 46 parts in table order followed by the colour entries in the order they were written.
Decoded Decode(std::string_view text);

// The link form of a code.
inline std::string Link(std::string_view code) { return std::string(kLinkPrefix) + std::string(code); }

}  // namespace Loom::Avatar::OutfitCode
