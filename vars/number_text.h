// Numbers as the game shows them: the shortest text that reads back as the same float, without
// a trailing ".0" ("0.5", "1", "12.25"); infinities and NaN as "Infinity", "-Infinity", "NaN".
#pragma once

#include <string>

namespace Loom::VAR {
std::string FormatGeneral(float v);
}
