#include "social/ui/password_mask.h"

#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace Loom::Social {

std::string PasswordMask::Dots(const std::string& text) {
  std::string dots;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) dots += "\xE2\x80\xA2";  // • for each first byte of a character
  return dots;
}

void PasswordMask::Update() {
  auto* field = input.get();
  auto* label = mask.get();
  if (!field || !label) return;
  // Most frames nothing was typed: a comparison, no new string.
  if (written_ && field->text() == masked_) return;
  masked_ = field->text();
  written_ = true;
  label->SetText(Dots(masked_));
}

void PasswordMask::Reflect(engine::TypeBuilder<PasswordMask>& t) {
  t.Field("input", &PasswordMask::input).Field("mask", &PasswordMask::mask);
}

}  // namespace Loom::Social
