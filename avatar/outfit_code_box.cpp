/*
 * Links outfit codes to the clipboard, the avatar and the message banners. CopyCode encodes the
 * viewer's current outfit; PasteCode and a pending link both end in Import, which decodes the
 * text, drops pieces the avatar does not know and puts the rest on. Nothing is put on until
 * decoding has succeeded.
 */
#include "avatar/outfit_code_box.h"

#include "avatar/bullet_sink.h"
#include "avatar/girl_outfit_keeper.h"
#include "avatar/girl_viewer.h"
#include "avatar/outfit_code.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/platform/clipboard.h"

namespace Loom::Avatar {

using engine::Log;

namespace {

// Banner lines go inside single quotes in the bullet.
std::string Quoted(const std::string& text) {
  // A straight apostrophe would end the quoted argument early, so it is replaced by the
  // typographic one (U+2019, three bytes in UTF-8).
  std::string out;
  for (char c : text) out += c == '\'' ? std::string("\xE2\x80\x99") : std::string(1, c);
  return "'" + out + "'";
}

void Banner(const char* kind, const std::string& line, const std::string& detail = {}) {
  FireBullet(std::string(kind) + " " + Quoted(line) + (detail.empty() ? "" : " " + Quoted(detail)));
}

}  // namespace

bool OutfitCodeBox::CopyCode() {
  GirlViewer* viewer = GirlViewer::Instance();
  if (!viewer || !viewer->current) {
    Log::Warning("OutfitCodeBox: no outfit to copy");
    return false;
  }
  auto enc = OutfitCode::Encode(*viewer->current);
  if (!enc) {
    Log::Warning("OutfitCodeBox: cannot copy the outfit: " + enc.error);
    Banner("MessageBoxError", "This look cannot be copied", enc.error);
    return false;
  }
  if (!engine::Clipboard::SetText(enc.code)) {
    Banner("MessageBoxError", "The outfit code could not be copied");
    return false;
  }
  // Set after the clipboard has taken the code, so a failed copy leaves the previous value.
  lastCode = enc.code;
  Log::Info("Outfit code copied: " + enc.code);
  Banner("MessageBoxSuccess", "Outfit code copied", "Paste it anywhere to share this look");
  return true;
}

bool OutfitCodeBox::PasteCode() {
  auto text = engine::Clipboard::GetText();
  // No text at all stops here. Blank text goes on to Import and gets the decoder's own message.
  if (!text) {
    Log::Warning("OutfitCodeBox: the clipboard holds no text");
    Banner("MessageBoxWarning", "Copy an outfit code first");
    return false;
  }
  return Import(*text);
}

bool OutfitCodeBox::Import(const std::string& text) {
  auto dec = OutfitCode::Decode(text);
  if (!dec) {
    // The paste itself may be anything (a password, a page): only its length reaches the log.
    Log::Warning("OutfitCodeBox: outfit code refused (" + std::to_string(text.size()) + " characters): " + dec.error);
    Banner("MessageBoxWarning", dec.error);
    return false;
  }
  GirlViewer* viewer = GirlViewer::Instance();
  if (!viewer) {
    Log::Warning("OutfitCodeBox: no GirlViewer in the scene");
    return false;
  }
  std::shared_ptr<GirlData> outfit = dec.outfit;
  std::vector<std::string> warnings;
  // The keeper is optional. Without one, or when RestoreOutfit returns nothing, the outfit goes on
  // as decoded.
  if (auto* keeper = viewer->gameObject().GetComponent<GirlOutfitKeeper>()) {
    // A code from a build with other pieces: what this avatar cannot show is left out.
    if (auto mended = RestoreOutfit(outfit->Serialize(), keeper->Known(), warnings)) outfit = mended;
  }
  for (const auto& w : warnings) Log::Warning("OutfitCodeBox: " + w);
  viewer->PutOn(*outfit);
  // Encoded again from what was put on, so after pieces were left out lastCode can differ from the
  // pasted text.
  lastCode = OutfitCode::Encode(*outfit).code;
  Log::Info("Outfit code imported: " + lastCode);
  if (warnings.empty())
    Banner("MessageBoxSuccess", "Outfit code read: the look is on", "Buy what this look lacks to keep it");
  else
    Banner("MessageBoxWarning", "Outfit code read: some pieces are not in this game and were left out");
  return true;
}

void OutfitCodeBox::LateUpdate() {
  // The text waits as long as there is no viewer. pending_ is shared by all boxes, so the first
  // one to get here takes it.
  if (pending_.empty() || !GirlViewer::Instance()) return;
  std::string text = std::move(pending_);
  // A moved-from string has no certain content, hence the clear. It comes before Import so that a
  // refused link is not tried again on the next frame.
  pending_.clear();
  Import(text);
}

void OutfitCodeBox::Reflect(engine::TypeBuilder<OutfitCodeBox>& t) {
  t.Field("lastCode", &OutfitCodeBox::lastCode)
      .NotSaved()
      .Method("CopyCode", &OutfitCodeBox::CopyCode)
      .Method("PasteCode", &OutfitCodeBox::PasteCode)
      .Method("Import", &OutfitCodeBox::Import);
}

}  // namespace Loom::Avatar
