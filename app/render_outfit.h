// Thumbnails of outfits: the dress-up screen's own avatar, drawn headlessly by the same
// renderer as the screen, with everything but the avatar's area taken away, written as PNG.
//   dressup --render-outfit OUTFIT --out FILE --size WxH
// OUTFIT is an outfit code (or its dressup://outfit/ link) or a file holding an outfit's saved
// form ({"dic":{...}}).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/options.h"

namespace engine {
class Scene;
}
namespace Loom::Avatar {
class GirlData;
}

namespace dressup {

// The outfit OUTFIT names; nullptr with `error` set when it is neither a readable file of the
// saved form nor a code this game reads.
std::shared_ptr<Loom::Avatar::GirlData> ReadOutfitArgument(const std::string& outfit, std::string& error);

// Turns the loaded dress-up screen into the thumbnail view: only the avatar's area, filling the
// frame, without the panels placed over it. False with `error` when the scene is not the
// dress-up screen.
bool ShowOnlyTheAvatar(engine::Scene& scene, std::string& error);

// What Run does with --render-outfit, on the scene it loaded; the process exit code.
int RenderOutfitInto(engine::Scene& scene, const Options& options, const std::function<void(int)>& runFrames);

}  // namespace dressup
