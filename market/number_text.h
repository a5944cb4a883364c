// Counts in event texts and labels are written in the short "general" numeric form that the
// scene's reactors parse back: 5, 2.5, -2, 1E+20. Culture-independent (always ".").
#pragma once

#include <string>

namespace Loom::MKT {
std::string FormatNumber(float v);
}  // namespace Loom::MKT
