/*
 * Writes a float as display text, naming NaN and infinities itself because std::to_chars would
 * spell them "nan" and "inf".
 */
#include "vars/number_text.h"

#include <charconv>
#include <cmath>

namespace Loom::VAR {

std::string FormatGeneral(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace Loom::VAR
