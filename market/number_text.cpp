#include "market/number_text.h"

#include <charconv>
#include <cmath>

namespace Loom::MKT {

std::string FormatNumber(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";  // also folds -0 into "0"
  char buf[64];
  const float a = std::fabs(v);
  // Fixed notation for everyday magnitudes, exponent form only for the extremes, as the
  // reactors' number parser expects.
  const bool sci = a >= 1e15f || a < 1e-5f;
  auto r = sci ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific)
               : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string s(buf, r.ptr);
  for (auto& c : s)
    if (c == 'e') c = 'E';
  return s;
}

}  // namespace Loom::MKT
