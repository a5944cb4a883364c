// Arabic shaping for right-to-left languages: joins the letters (isolated, initial, medial and
// final presentation forms, lam-alef ligatures) and puts the text in display order, right to
// left, for a renderer that draws code points left to right. Latin words and digits keep their
// own left-to-right order inside the line. FriBidi does the work; the U+FEFF fillers it
// leaves where two letters became one ligature are removed. Lines (U+000A) are shaped one by
// one. Invalid UTF-8 becomes U+FFFD. Pure function, any thread.
#pragma once

#include <string>
#include <string_view>

namespace Loom::DIL {

std::string ShapeRightToLeft(std::string_view text);

// The shaped text fenced with LEFT-TO-RIGHT OVERRIDE … POP DIRECTIONAL FORMATTING, so a
// renderer that applies the bidirectional algorithm itself draws it as it stands instead of
// reversing it a second time.
std::string FenceVisualOrder(std::string_view shaped);

}  // namespace Loom::DIL
