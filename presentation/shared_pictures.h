// SharedPictures: the table of pictures streamed from packages, by key (bundleName followed by
// bundlePath). Taking or handing back a picture must cost the same however many are loaded, so
// the table is laid out for the cache: the entries in one array, the keys' characters in one
// arena, and an index in groups of eight slots, each slot a one-byte tag (seven bits of the
// key's hash, or empty) beside the entry's number. A lookup reads the eight tags of a group as
// one word and compares them all at once, so the tags (a byte per slot) stay in the nearest
// cache and a probe past other keys costs no branch per key; it then touches one entry number,
// one entry and its key. Removing entries (Prune) rebuilds the table; the unload pass does that
// at most once a second. Pointers to entries stay valid until the next Insert or Prune. Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/render/sprite.h"

namespace Loom::Presentation {

struct SpriteLoad {
  engine::Handle<engine::Sprite> sprite;
  int count = 0;
  bool error = false;
};

class SharedPictures {
 public:
  SpriteLoad* Find(std::string_view key);
  const SpriteLoad* Find(std::string_view key) const;
  // The entry for `key`, made (empty, count 0) when absent.
  SpriteLoad& operator[](std::string_view key);
  SpriteLoad& at(std::string_view key);
  std::size_t count(std::string_view key) const { return Find(key) ? 1 : 0; }
  void erase(std::string_view key);
  // Drops every entry for which `drop` holds.
  void Prune(const std::function<bool(const SpriteLoad&)>& drop);
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear();

 private:
  struct Entry {
    std::uint32_t keyOffset, keyLength;
    SpriteLoad load;
  };
  static constexpr std::uint8_t kEmpty = 0x80;  // a tag is 0..0x7f
  static std::uint64_t Hash(std::string_view key);
  std::string_view KeyOf(const Entry& e) const { return std::string_view(arena_).substr(e.keyOffset, e.keyLength); }
  // The slot holding `key`, or the first empty slot of its probe when it is absent (found = false).
  std::size_t SlotOf(std::string_view key, std::uint64_t hash, bool& found) const;
  void Grow();
  void Rebuild(std::vector<std::pair<std::string, SpriteLoad>> keep);

  std::vector<Entry> entries_;
  std::string arena_;
  std::vector<std::uint8_t> tags_;     // a multiple of eight slots; kEmpty or seven hash bits
  std::vector<std::uint32_t> slots_;   // the entry of each slot whose tag is not kEmpty
};

}  // namespace Loom::Presentation
