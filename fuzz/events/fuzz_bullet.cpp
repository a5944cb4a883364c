// Fuzz target for the bullet grammar: any bytes parse without a crash, and the result keeps
// the grammar's invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "events/bullet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bullet(reinterpret_cast<const char*>(data), size);
  const auto parts = Loom::GMES::ParseBulletText(bullet);

  std::size_t spaces = 0, quotes = 0, kept = 0;
  for (char c : bullet) {
    spaces += c == ' ';
    quotes += c == '\'' || c == '"';
  }
  for (const auto& p : parts) kept += p.size();
  // One token per space plus the closing one, never more; quotes and separators are never kept
  // as extra characters.
  if (parts.size() > spaces + 1) std::abort();
  if (kept > bullet.size()) std::abort();
  if (quotes == 0) {
    // Without quotes the grammar is a plain split on single spaces: joining gives it back.
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) joined += (i ? " " : "") + parts[i];
    if (joined != bullet || parts.size() != spaces + 1) std::abort();
  }
  return 0;
}
