// Shared by the ParsePath fuzz target and the test that replays its corpus.
#pragma once

#include <string>

namespace Loom::MKT::fuzzing {
// Registers the types (once) and fills a fresh in-memory database with a small registry.
void BuildRegistry();
// Runs the three forms on `path`; false when a result is inconsistent.
bool CheckPath(const std::string& path);
}  // namespace Loom::MKT::fuzzing
