// Arabic shaping for right-to-left languages. ShapeRightToLeft joins the letters (isolated, initial, medial and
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

// `text` marked as right-to-left paragraphs: a RIGHT-TO-LEFT MARK (U+200F) starts every line.
// Labels get this, not ShapeRightToLeft's result: the text renderer shapes and orders runs
// itself (HarfBuzz, and a wrapped line must be ordered after it is broken, which a
// pre-ordered string cannot be), and takes a paragraph's direction from its first strong
// letter, so a translation starting with a Latin word or a digit still reads from the right.
// Lines already starting with the mark are left alone, so marking twice changes nothing.
std::string MarkRightToLeft(std::string_view text);

}  // namespace Loom::DIL
