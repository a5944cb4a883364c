// OutfitCodeBox: the dress-up screen's copy and paste of outfit codes (avatar/outfit_code.h).
//
// Copy puts the code of the look on the avatar on the clipboard; paste reads the clipboard
// and, when it holds a code (or its "dressup://outfit/" link), puts the look on the avatar as
// one undoable step. Pieces this build does not know are left out, as with a stored outfit.
// What the player lacks of the look is then bought through the screen's cart bridge (the
// button beside paste). Every refusal (garbage, a damaged code, one from a newer game) is a
// banner and a log line and changes nothing.
//
// A link given on the command line waits in Pending() until the first frame of a screen
// with a box (after every Start, so after the saved look was restored: the link wins).
// Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace Loom::Avatar {

class OutfitCodeBox : public engine::Component {
  DRESSUP_COMPONENT(OutfitCodeBox, engine::Component)

 public:
  // The code of the avatar's current look onto the clipboard; false when there is no viewer,
  // the outfit cannot be written or the clipboard refuses (each said in a banner).
  bool CopyCode();
  // Import(what the clipboard holds).
  bool PasteCode();
  // Puts the look of a code or link on the avatar; false (and nothing changed) when it is
  // not a code this game reads.
  bool Import(const std::string& text);

  // The code last copied or imported ("" before), for the screen and tests.
  std::string lastCode;

  // A code or link to import on the first frame of the next screen with a box.
  static void SetPending(std::string text) { pending_ = std::move(text); }
  static const std::string& Pending() { return pending_; }

  void LateUpdate() override;

  static void Reflect(engine::TypeBuilder<OutfitCodeBox>& t);

 private:
  static inline std::string pending_;
};

}  // namespace Loom::Avatar
