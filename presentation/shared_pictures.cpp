#include "presentation/shared_pictures.h"

#include <stdexcept>

namespace Loom::Presentation {

std::uint32_t SharedPictures::Hash(std::string_view key) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a, then a final mix
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h);
}

std::size_t SharedPictures::SlotOf(std::string_view key, std::uint32_t hash) const {
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = index_[i];
    if (s.entry == 0) return i;
    if (s.hash == hash && KeyOf(entries_[s.entry - 1]) == key) return i;
  }
}

const SpriteLoad* SharedPictures::Find(std::string_view key) const {
  if (index_.empty()) return nullptr;
  const Slot& s = index_[SlotOf(key, Hash(key))];
  return s.entry ? &entries_[s.entry - 1].load : nullptr;
}

SpriteLoad* SharedPictures::Find(std::string_view key) {
  return const_cast<SpriteLoad*>(static_cast<const SharedPictures*>(this)->Find(key));
}

SpriteLoad& SharedPictures::at(std::string_view key) {
  if (SpriteLoad* e = Find(key)) return *e;
  throw std::out_of_range("no shared picture " + std::string(key));
}

void SharedPictures::Grow() {
  // Kept at most three quarters full, so probes stay short.
  if ((entries_.size() + 1) * 4 <= index_.size() * 3) return;
  std::size_t n = index_.empty() ? 64 : index_.size() * 2;
  index_.assign(n, Slot{});
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const std::string_view key = KeyOf(entries_[i]);
    const std::uint32_t h = Hash(key);
    index_[SlotOf(key, h)] = {h, i + 1};
  }
}

SpriteLoad& SharedPictures::operator[](std::string_view key) {
  if (SpriteLoad* e = Find(key)) return *e;
  Grow();
  const std::uint32_t h = Hash(key);
  const std::size_t slot = SlotOf(key, h);
  entries_.push_back({static_cast<std::uint32_t>(arena_.size()), static_cast<std::uint32_t>(key.size()), {}});
  arena_.append(key);
  index_[slot] = {h, static_cast<std::uint32_t>(entries_.size())};
  return entries_.back().load;
}

void SharedPictures::Rebuild(std::vector<std::pair<std::string, SpriteLoad>> keep) {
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
  index_.clear();
}

}  // namespace Loom::Presentation
