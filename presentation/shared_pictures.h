// SharedPictures: the table of pictures streamed from packages, by key (bundleName followed by
// bundlePath). Taking or handing back a picture must cost the same however many are loaded, so
// the table is laid out for the cache: the entries in one array, the keys' characters in one
// arena, and an open-addressed index of (hash, entry) pairs — a lookup touches one or two
// index slots, one entry and its key, never a chain of scattered nodes. Removing entries
// (Prune) rebuilds the table; the unload pass does that at most once a second. Pointers to
// entries stay valid until the next Insert or Prune. Main thread only.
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
  struct Slot {
    std::uint32_t hash = 0;   // the key's hash, to skip most key comparisons
    std::uint32_t entry = 0;  // index + 1; 0 = empty
  };
  struct Entry {
    std::uint32_t keyOffset, keyLength;
    SpriteLoad load;
  };
  static std::uint32_t Hash(std::string_view key);
  std::string_view KeyOf(const Entry& e) const { return std::string_view(arena_).substr(e.keyOffset, e.keyLength); }
  std::size_t SlotOf(std::string_view key, std::uint32_t hash) const;
  void Grow();
  void Rebuild(std::vector<std::pair<std::string, SpriteLoad>> keep);

  std::vector<Entry> entries_;
  std::string arena_;
  std::vector<Slot> index_;
};

}  // namespace Loom::Presentation
