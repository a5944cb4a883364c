/*
 * Finds the lowest-numbered key that occurs in a text. The constructor builds a trie, flattens it
 * into nodes_ and edges_, links each state to its longest proper suffix that is also a state, and
 * hands the visiting order to BuildDense. FirstMatch then follows the dense table, or edges and
 * failure links when that table would be too big. State 0 is the root throughout.
 */
#include "lang/key_matcher.h"

#include <algorithm>
#include <deque>
#include <map>

namespace Loom::DIL {

KeyMatcher::KeyMatcher(const std::vector<std::string_view>& keys) {
  // Build a trie with map children first, then freeze it into sorted edge arrays.
  struct Build {
    std::map<unsigned char, std::int32_t> next;
    std::int32_t best = -1;
  };
  std::vector<Build> trie(1);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].empty()) continue;
    std::int32_t n = 0;
    for (char c : keys[i]) {
      const auto b = static_cast<unsigned char>(c);
      auto it = trie[n].next.find(b);
      if (it == trie[n].next.end()) {
        trie.push_back({});
        // push_back may move the nodes, so trie[n] is looked up afresh and no reference to it is
        // kept across the call.
        it = trie[n].next.emplace(b, static_cast<std::int32_t>(trie.size() - 1)).first;
      }
      n = it->second;
    }
    if (trie[n].best < 0) trie[n].best = static_cast<std::int32_t>(i);  // the first row with this key
  }
  nodes_.resize(trie.size());
  for (std::size_t n = 0; n < trie.size(); ++n) {
    nodes_[n].firstEdge = static_cast<std::uint32_t>(edges_.size());
    nodes_[n].edgeCount = static_cast<std::uint32_t>(trie[n].next.size());
    nodes_[n].best = trie[n].best;
    // Map order is ascending by byte, the order Child's binary search relies on.
    for (auto [b, to] : trie[n].next) edges_.push_back({b, to});
  }
  for (int b = 0; b < 256; ++b) rootNext_[b] = 0;
  for (auto [b, to] : trie[0].next) rootNext_[b] = to;

  // Breadth first: failure links, and `best` folded down the suffix chain.
  std::deque<std::int32_t> queue;
  std::vector<std::int32_t> order;
  for (auto [b, to] : trie[0].next) {
    nodes_[to].fail = 0;
    queue.push_back(to);
  }
  while (!queue.empty()) {
    const std::int32_t n = queue.front();
    queue.pop_front();
    order.push_back(n);
    for (auto [b, to] : trie[n].next) {
      std::int32_t f = nodes_[n].fail;
      std::int32_t target;
      for (;;) {
        // The root answers 0 for a byte it has no edge for, where Child answers -1, so the loop
        // ends there at the latest.
        target = f == 0 ? rootNext_[b] : Child(f, b);
        if (target >= 0 || f == 0) break;
        f = nodes_[f].fail;
      }
      nodes_[to].fail = target > 0 && target != to ? target : 0;
      // The failure state is shallower, so its best is already final. With keys "he" (0) and "she"
      // (1), the state for "she" fails to "he" and its best drops from 1 to 0.
      const std::int32_t fb = nodes_[nodes_[to].fail].best;
      if (fb >= 0 && (nodes_[to].best < 0 || fb < nodes_[to].best)) nodes_[to].best = fb;
      queue.push_back(to);
    }
  }
  BuildDense(order);
}

void KeyMatcher::BuildDense(const std::vector<std::int32_t>& bfsOrder) {
  bool used[256] = {};
  for (const Edge& e : edges_) used[e.byte] = true;
  classCount_ = 1;  // class 0: bytes no key has
  for (int b = 0; b < 256; ++b) byteClass_[b] = used[b] ? static_cast<std::uint8_t>(classCount_++) : 0;
  constexpr std::size_t kMaxEntries = std::size_t{1} << 23;  // 32 MiB of moves at most
  if (nodes_.size() * classCount_ > kMaxEntries) {
    // Zero classes tells FirstMatch to walk edges and failure links instead. With 50 classes the
    // table is built for up to 167,772 nodes.
    classCount_ = 0;
    return;
  }
  dense_.assign(nodes_.size() * classCount_, 0);
  for (int b = 0; b < 256; ++b)
    if (used[b]) dense_[byteClass_[b]] = rootNext_[b];
  // Breadth first, so a state's failure target is complete before the state itself.
  for (std::int32_t n : bfsOrder) {
    std::int32_t* row = &dense_[static_cast<std::size_t>(n) * classCount_];
    const std::int32_t* failRow = &dense_[static_cast<std::size_t>(nodes_[n].fail) * classCount_];
    // A byte without an edge moves as it would from the failure state; the node's own edges then
    // overwrite their entries.
    for (std::uint32_t c = 0; c < classCount_; ++c) row[c] = failRow[c];
    const Node& node = nodes_[n];
    for (std::uint32_t e = node.firstEdge; e < node.firstEdge + node.edgeCount; ++e)
      row[byteClass_[edges_[e].byte]] = edges_[e].to;
  }
}

std::int32_t KeyMatcher::Child(std::int32_t node, unsigned char b) const {
  const Node& n = nodes_[node];
  const Edge* first = edges_.data() + n.firstEdge;
  const Edge* last = first + n.edgeCount;
  const Edge* it = std::lower_bound(first, last, b, [](const Edge& e, unsigned char v) { return e.byte < v; });
  return it != last && it->byte == b ? it->to : -1;
}

int KeyMatcher::FirstMatch(std::string_view text) const {
  // A default-constructed matcher has no nodes at all, and one given only empty keys has just the
  // root.
  if (nodes_.size() <= 1) return -1;
  std::int32_t state = 0;
  std::int32_t best = -1;
  if (classCount_) {
    for (char c : text) {
      state = dense_[static_cast<std::size_t>(state) * classCount_ + byteClass_[static_cast<unsigned char>(c)]];
      const std::int32_t here = nodes_[state].best;
      if (here >= 0 && (best < 0 || here < best)) {
        best = here;
        if (best == 0) break;
      }
    }
    return best;
  }
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    for (;;) {
      if (state == 0) {
        state = rootNext_[b];
        break;
      }
      const std::int32_t next = Child(state, b);
      if (next >= 0) {
        state = next;
        break;
      }
      // With keys "abc" and "bd", reading d after "ab" finds no edge, falls back to "b" and moves
      // on to "bd".
      state = nodes_[state].fail;
    }
    const std::int32_t here = nodes_[state].best;
    if (here >= 0 && (best < 0 || here < best)) {
      best = here;
      if (best == 0) break;  // nothing can come before the first row
    }
  }
  return best;
}

int KeyMatcher::FirstMatchNaive(const std::vector<std::string_view>& keys, std::string_view text) {
  // Keys are tried in ascending order, so the first hit is the smallest index.
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (!keys[i].empty() && text.find(keys[i]) != std::string_view::npos) return static_cast<int>(i);
  return -1;
}

}  // namespace Loom::DIL
