/*
 * Counts how many holders show each texture and lets pixels go when the last one stops.
 * PictureHold::Show() and Clear() are the callers of Acquire() and Release(), which share one
 * process-wide table; a release that frees pixels then tells the listeners.
 */
#include "engine/render/picture_cache.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

namespace {

// Slot 3, generation 2 gives 0x300000002, so a reused slot with a new generation gets its own
// count.
std::uint64_t KeyOf(ObjectId id) { return (static_cast<std::uint64_t>(id.slot) << 32) | id.generation; }

struct State {
  std::unordered_map<std::uint64_t, int> counts;
  std::size_t holds = 0;
  std::vector<std::pair<int, PictureCache::ReleaseListener>> listeners;
  int nextToken = 1;
};
State& S() {
  static auto* s = new State;  // holds may end during static destruction
  return *s;
}

}  // namespace

int PictureCache::Count(const Texture* texture) {
  if (!texture) return 0;
  auto it = S().counts.find(KeyOf(texture->id()));
  return it == S().counts.end() ? 0 : it->second;
}

std::size_t PictureCache::heldTextures() { return S().counts.size(); }
std::size_t PictureCache::holds() { return S().holds; }

int PictureCache::AddReleaseListener(ReleaseListener listener) {
  State& s = S();
  s.listeners.emplace_back(s.nextToken, std::move(listener));
  return s.nextToken++;
}

void PictureCache::RemoveReleaseListener(int token) {
  std::erase_if(S().listeners, [token](const auto& l) { return l.first == token; });
}

void PictureCache::Acquire(const Texture* texture) {
  ++S().counts[KeyOf(texture->id())];
  ++S().holds;
}

void PictureCache::Release(ObjectId id) {
  State& s = S();
  auto it = s.counts.find(KeyOf(id));
  if (it == s.counts.end()) return;
  --s.holds;
  // Two holds go 2 to 1 and return here; the next release reaches 0 and erases the entry, which
  // keeps heldTextures() exact.
  if (--it->second > 0) return;
  s.counts.erase(it);
  // Only file-backed pictures go: one made in memory could not come back. A texture destroyed
  // meanwhile is the renderers' to sweep.
  auto* tex = dynamic_cast<Texture*>(Object::Find(id));
  // When ReleasePixels() refuses, the listeners are not told, so uploaded copies stay too.
  if (!tex || !tex->ReleasePixels()) return;
  for (const auto& [token, listener] : s.listeners) listener(id);
}

void PictureHold::Show(const Texture* texture) {
  const ObjectId id = texture ? texture->id() : ObjectId{};
  if (id == held_) return;
  if (texture) PictureCache::Acquire(texture);
  const ObjectId old = held_;
  // Updated before Release(), whose listeners run at once and must find this hold already on its
  // new texture.
  held_ = id;
  if (old.slot != 0) PictureCache::Release(old);
}

void PictureHold::Clear() {
  if (held_.slot == 0) return;
  const ObjectId old = held_;
  held_ = {};
  PictureCache::Release(old);
}

}  // namespace engine
