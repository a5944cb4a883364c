/*
 * An open-addressing hash table probed eight tags at a time. SlotOf turns a key's hash into a
 * slot, whose number leads to the entry; insertion fills the empty slot SlotOf ends at, after Grow
 * has made room. Tags are not cleared one by one: erase and Prune copy out what stays and Rebuild
 * inserts it afresh, so a group with an empty slot ends a probe.
 */
#include "presentation/shared_pictures.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace Loom::Presentation {

std::uint64_t SharedPictures::Hash(std::string_view key) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a, then a final mix
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  // The tag is the low seven bits and the group comes from those above, so high bits are folded
  // down into both.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

namespace {
constexpr std::uint64_t kLow = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

std::uint64_t Group(const std::uint8_t* tags) {
  std::uint64_t w;
  std::memcpy(&w, tags, sizeof w);
  return w;
}
// The bytes of `w` equal to `tag`, as their high bits (a byte above a true match may show up
// too: every candidate is checked against its key).
std::uint64_t Matches(std::uint64_t w, std::uint8_t tag) {
  // Equal bytes become 0 in x, and subtracting 1 sets their high bit. With tag 5, a byte 4 just
  // above a byte 5 gives x = 1, loses the borrow and is flagged too. An empty byte keeps its high
  // bit in x, so ~x rules it out.
  const std::uint64_t x = w ^ (kLow * tag);
  return (x - kLow) & ~x & kHigh;
}
// Byte order of the word as loaded: the lowest-addressed tag is the lowest byte on little-endian
// machines, the highest on big-endian ones.
int SlotInGroup(std::uint64_t bit) {
  const int byte = std::countr_zero(bit) / 8;
  return std::endian::native == std::endian::little ? byte : 7 - byte;
}
}  // namespace

std::size_t SharedPictures::SlotOf(std::string_view key, std::uint64_t hash, bool& found) const {
  // Needs a non-empty index with a power-of-two number of groups and at least one empty slot, or
  // an absent key would be probed for without end.
  const std::size_t groups = tags_.size() / 8, mask = groups - 1;
  const auto tag = static_cast<std::uint8_t>(hash & 0x7f);
  std::size_t g = (hash >> 7) & mask;
  for (std::size_t step = 1;; g = (g + step++) & mask) {  // triangular steps visit every group
    const std::uint64_t w = Group(&tags_[g * 8]);
    for (std::uint64_t m = Matches(w, tag); m; m &= m - 1) {
      const std::size_t slot = g * 8 + SlotInGroup(m & (~m + 1));
      if (tags_[slot] == tag && KeyOf(entries_[slots_[slot]]) == key) {
        found = true;
        return slot;
      }
    }
    if (const std::uint64_t empty = w & kHigh) {  // only kEmpty has its high bit set
      found = false;
      std::size_t first = 8;
      // The minimum is taken because on big-endian machines the lowest bit stands for the last
      // slot, not the first.
      for (std::uint64_t e = empty; e; e &= e - 1) first = std::min<std::size_t>(first, SlotInGroup(e & (~e + 1)));
      return g * 8 + first;
    }
  }
}

const SpriteLoad* SharedPictures::Find(std::string_view key) const {
  if (tags_.empty()) return nullptr;
  bool found = false;
  const std::size_t slot = SlotOf(key, Hash(key), found);
  return found ? &entries_[slots_[slot]].load : nullptr;
}

SpriteLoad* SharedPictures::Find(std::string_view key) {
  return const_cast<SpriteLoad*>(static_cast<const SharedPictures*>(this)->Find(key));
}

SpriteLoad& SharedPictures::at(std::string_view key) {
  if (SpriteLoad* e = Find(key)) return *e;
  throw std::out_of_range("no shared picture " + std::string(key));
}

void SharedPictures::Grow() {
  // Kept at most three quarters full, so a probe seldom leaves its first group.
  if ((entries_.size() + 1) * 4 <= tags_.size() * 3) return;
  // With 64 slots the 48th entry still fits (48 * 4 = 64 * 3) and the 49th doubles the index.
  // Entries keep their numbers; only their slots are chosen again.
  const std::size_t n = tags_.empty() ? 64 : tags_.size() * 2;
  tags_.assign(n, kEmpty);
  slots_.assign(n, 0);
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const std::string_view key = KeyOf(entries_[i]);
    const std::uint64_t h = Hash(key);
    bool found = false;
    const std::size_t slot = SlotOf(key, h, found);
    tags_[slot] = static_cast<std::uint8_t>(h & 0x7f);
    slots_[slot] = i;
  }
}

SpriteLoad& SharedPictures::operator[](std::string_view key) {
  if (SpriteLoad* e = Find(key)) return *e;
  // Growing reassigns the slots, so the slot is looked up afterwards.
  Grow();
  const std::uint64_t h = Hash(key);
  bool found = false;
  const std::size_t slot = SlotOf(key, h, found);
  entries_.push_back({static_cast<std::uint32_t>(arena_.size()), static_cast<std::uint32_t>(key.size()), {}});
  arena_.append(key);
  tags_[slot] = static_cast<std::uint8_t>(h & 0x7f);
  slots_[slot] = static_cast<std::uint32_t>(entries_.size() - 1);
  return entries_.back().load;
}

void SharedPictures::Rebuild(std::vector<std::pair<std::string, SpriteLoad>> keep) {
  // The pairs in `keep` own their strings, so emptying the arena leaves them intact.
  clear();
  for (auto& [key, load] : keep) (*this)[key] = std::move(load);
}

void SharedPictures::Prune(const std::function<bool(const SpriteLoad&)>& drop) {
  std::vector<std::pair<std::string, SpriteLoad>> keep;
  bool dropped = false;
  for (const auto& e : entries_) {
    if (drop(e.load)) dropped = true;
    else keep.emplace_back(std::string(KeyOf(e)), e.load);
  }
  // With nothing dropped the table is untouched and pointers to entries stay valid.
  if (dropped) Rebuild(std::move(keep));
}

void SharedPictures::erase(std::string_view key) {
  const std::string k(key);
  bool found = false;
  std::vector<std::pair<std::string, SpriteLoad>> keep;
  for (const auto& e : entries_) {
    if (KeyOf(e) == k) found = true;
    else keep.emplace_back(std::string(KeyOf(e)), e.load);
  }
  if (found) Rebuild(std::move(keep));
}

void SharedPictures::clear() {
  entries_.clear();
  arena_.clear();
  tags_.clear();
  slots_.clear();
}

}  // namespace Loom::Presentation
