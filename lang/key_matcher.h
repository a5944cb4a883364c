// KeyMatcher: which table row translates a text — the first row, in table order, whose key
// occurs anywhere in the text.
//
// One Aho-Corasick automaton over every key answers that in a single pass over the text,
// instead of one substring search per row (the tables hold thousands of rows and a language
// change touches thousands of labels). Each state knows the smallest row index among the keys
// ending there or at any of its suffixes; the answer is the smallest seen along the text.
// Empty keys never match (they would match every text and cannot be replaced).
// Immutable after construction; any thread may read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Loom::DIL {

class KeyMatcher {
 public:
  KeyMatcher() = default;
  explicit KeyMatcher(const std::vector<std::string_view>& keys);

  // The smallest index i such that keys[i] occurs in `text`, or -1.
  int FirstMatch(std::string_view text) const;

  // The same answer by testing each key in order (the reference the automaton must agree with).
  static int FirstMatchNaive(const std::vector<std::string_view>& keys, std::string_view text);

 private:
  struct Node {
    std::uint32_t firstEdge = 0;  // edges sorted by byte, in edges_[firstEdge, firstEdge+edgeCount)
    std::uint32_t edgeCount = 0;
    std::int32_t fail = 0;
    std::int32_t best = -1;  // smallest key index ending here or at a suffix state
  };
  struct Edge {
    unsigned char byte;
    std::int32_t to;
  };
  std::int32_t Child(std::int32_t node, unsigned char b) const;

  void BuildDense(const std::vector<std::int32_t>& bfsOrder);

  std::vector<Node> nodes_;
  // The complete move table over the bytes that occur in keys (every other byte leads back
  // to the root), when it stays small: one lookup per byte of text.
  std::uint8_t byteClass_[256] = {};
  std::uint32_t classCount_ = 0;
  std::vector<std::int32_t> dense_;
  std::vector<Edge> edges_;
  std::int32_t rootNext_[256] = {};  // the root's moves, dense: most steps fall back to it
};

}  // namespace Loom::DIL
