#include "app/render_outfit.h"

// Only a build with the screen layer and the avatar draws outfits.
#if DRESSUP_HAVE_UI && DRESSUP_HAVE_AVATAR

#include <fstream>
#include <sstream>

#include "avatar/girl_data.h"
#include "avatar/girl_viewer.h"
#include "avatar/outfit_code.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/render/screenshot.h"
#include "engine/render/texture.h"
#include "engine/ui/orientation_layout.h"
#include "engine/ui/rect_transform.h"

namespace dressup {

std::shared_ptr<Loom::Avatar::GirlData> ReadOutfitArgument(const std::string& outfit, std::string& error) {
  std::error_code ec;
  if (outfit.find('{') == std::string::npos && std::filesystem::is_regular_file(outfit, ec)) {
    std::ifstream in(outfit, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    if (!in && !in.eof()) {
      error = "cannot read the outfit file " + outfit;
      return nullptr;
    }
    auto data = Loom::Avatar::GirlData::FromText(ss.str());
    if (!data) error = "the file " + outfit + " does not hold a saved outfit ({\"dic\":{...}})";
    return data;
  }
  auto dec = Loom::Avatar::OutfitCode::Decode(outfit);
  if (!dec) {
    error = "--render-outfit takes an outfit code or a file holding a saved outfit: " + dec.error;
    return nullptr;
  }
  return dec.outfit;
}

bool ShowOnlyTheAvatar(engine::Scene& scene, std::string& error) {
  engine::GameObject* canvas = scene.Find("Canvas");
  engine::GameObject* area = scene.Find("/Canvas/AvatarArea");
  if (!canvas || !area || !Loom::Avatar::GirlViewer::Instance()) {
    error = "the scene has no avatar to draw (no /Canvas/AvatarArea or no GirlViewer)";
    return false;
  }
  for (const auto& child : canvas->children())
    if (child.get() != area) child->SetActive(false);
  // Panels placed over the avatar (the daily reward, say) are screen, not outfit.
  for (const auto& child : area->children()) child->SetActive(false);
  // The avatar follows its area: the whole frame, in any orientation.
  if (auto* layout = area->GetComponent<engine::OrientationLayout>()) layout->SetEnabled(false);
  if (engine::RectTransform* r = engine::AsRect(*area)) {
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    r->SetAnchoredPosition({0, 0});
  }
  return true;
}

int RenderOutfitInto(engine::Scene& scene, const Options& options, const std::function<void(int)>& runFrames) {
  std::string error;
  auto outfit = ReadOutfitArgument(options.renderOutfit, error);
  if (!outfit || !ShowOnlyTheAvatar(scene, error)) {
    engine::Log::Error(error);
    return 2;
  }
  runFrames(1);  // every Start, the saved look restored: the outfit is put on after them
  // What the first frame opened (a panel shown at start) goes again.
  if (!ShowOnlyTheAvatar(scene, error)) {
    engine::Log::Error(error);
    return 2;
  }
  Loom::Avatar::GirlViewer::Instance()->PutOn(*outfit);
  runFrames(2);  // laid out, then drawn
  const std::vector<std::uint8_t> png = engine::Screenshot::CaptureNow()->EncodeToPNG();
  if (png.empty() || !engine::Files::WriteAllBytes(options.out, png)) {
    engine::Log::Error("the thumbnail " + options.out + " was not written");
    return 2;
  }
  engine::Log::Info("Outfit thumbnail " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                    " written to " + options.out);
  return 0;
}

}  // namespace dressup

#endif
