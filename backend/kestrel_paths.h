// Slash-separated data paths and the JSON mirror operations the high-level listeners use.
// Pure functions; any thread. Failures (a missing member, a node that is not an object, an
// index out of range) throw std::exception subclasses that the listener turns into a warning.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend/kestrel_callbacks.h"

namespace Loom::Kestrel {

// The pieces of a path split at "/", empty ones included ("/a/b/" -> "", "a", "b", "").
std::vector<std::string> PathPieces(std::string_view path);
// The non-empty pieces joined by ".": "/a//b/" -> "a.b".
std::string Key2Token(const std::string& key);
// The last segment of a path that ends in "/": "/a/b/" -> "b".
std::string Path2Name(const std::string& path);
// The first segment of a path that starts with "/": "/a/b/" -> "a".
std::string Path2First(const std::string& path);
// "/" and every non-empty piece but the last, each followed by "/": "/a/b/c/" -> "/a/b/".
std::string Path2Parent(const std::string& path);
// The element i places from the end; throws std::out_of_range past either end.
std::string lastMemberOfArray(const std::vector<std::string>& array, int i);

// Merges the members of `value` into `target`, recursing into objects. A member `target`
// lacks is a failure (members applied before it stay applied).
void SET(Json& target, const Json& value);

// The node of a listener mirror at `path`: member "value", then each segment in turn. Walks
// the segments themselves, so a key with a "." in it is found too. Throws when missing.
Json& NodeAt(Json& mirror, const std::string& path);

}  // namespace Loom::Kestrel
