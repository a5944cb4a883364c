/*
 * Splits slash-separated paths into pieces and uses them to build names, parents and dotted
 * tokens, and to walk and merge JSON trees. PathPieces keeps empty pieces, and the lookups by
 * position depend on that, because a leading or trailing slash shifts the index by one. Segments
 * drops them, so Key2Token, Path2Parent and NodeAt accept doubled or absent slashes. SET and
 * NodeAt work directly on the caller's tree.
 */
#include "backend/kestrel_paths.h"

#include <stdexcept>

namespace Loom::Kestrel {

std::vector<std::string> PathPieces(std::string_view path) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) {
      // The text after the last slash is a piece even when empty, so "" gives one empty piece, not
      // none.
      out.emplace_back(path.substr(start));
      return out;
    }
    out.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
}

namespace {
std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> out;
  for (auto& p : PathPieces(path))
    if (!p.empty()) out.push_back(std::move(p));
  return out;
}
}  // namespace

std::string Key2Token(const std::string& key) {
  std::string out;
  for (const auto& s : Segments(key)) {
    if (!out.empty()) out += '.';
    out += s;
  }
  return out;
}

std::string lastMemberOfArray(const std::vector<std::string>& array, int i) {
  // Signed arithmetic lets a short array give a negative index instead of wrapping: 1 piece with i
  // = 2 gives -1 and throws. i = 0 gives the size itself and throws too.
  const long index = static_cast<long>(array.size()) - i;
  if (i < 0 || index < 0 || index >= static_cast<long>(array.size()))
    throw std::out_of_range("no element " + std::to_string(i) + " places from the end of a path of " +
                            std::to_string(array.size()) + " pieces");
  return array[index];
}

// "/a/b/" has 4 pieces, so 4 - 2 picks index 2, "b". Without the final slash the same count would
// pick "a".
std::string Path2Name(const std::string& path) { return lastMemberOfArray(PathPieces(path), 2); }

std::string Path2First(const std::string& path) {
  auto pieces = PathPieces(path);
  if (pieces.size() < 2) throw std::out_of_range("path \"" + path + "\" has no first segment");
  return pieces[1];
}

std::string Path2Parent(const std::string& path) {
  auto segments = Segments(path);
  std::string out = "/";
  // Written as i + 1 < size so that a path without segments does not underflow; "/" gives "/".
  for (std::size_t i = 0; i + 1 < segments.size(); ++i) out += segments[i] + "/";
  return out;
}

void SET(Json& target, const Json& value) {
  if (!target.is_object()) throw std::invalid_argument("cannot merge into a node that is not an object");
  for (auto it = value.begin(); it != value.end(); ++it) {
    // The reference points into target, so the assignment below changes the caller's tree.
    Json& member = target.at(it.key());  // throws when target lacks it
    if (it.value().is_object())
      SET(member, it.value());
    else
      member = it.value();
  }
}

Json& NodeAt(Json& mirror, const std::string& path) {
  Json* node = &mirror.at("value");
  for (const auto& s : Segments(path)) {
    if (!node->is_object()) throw std::invalid_argument("node above \"" + s + "\" is not an object");
    node = &node->at(s);
  }
  return *node;
}

}  // namespace Loom::Kestrel
