/*
 * Enters the presentation components and enums into the engine's type registry under their full
 * string names. The render, UI and avatar types go in first, then this module's own. One function
 * does all of it, and a static flag turns repeat calls into no-ops, so any caller that needs the
 * types can simply call it.
 */
#include "presentation/register_types.h"

#include "avatar/register_types.h"
#include "engine/render/register_types.h"
#include "engine/ui/register_types.h"
#include "engine/reflect/registry.h"
#include "presentation/camera_framing.h"
#include "presentation/next_back_list.h"
#include "presentation/package_manager.h"
#include "presentation/scroll360.h"
#include "presentation/small_components.h"
#include "presentation/sprite_stream_optimizer.h"

namespace Loom::Presentation {

void RegisterPresentationTypes() {
  // The flag is set before the work starts, so a nested call returns at once as well. It is a
  // plain bool without a lock, so first calls must not overlap on several threads.
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  Avatar::RegisterAvatarTypes();
  using engine::Register;
  // The values combine as bits: INCLUDES_MIN (1) | INCLUDES_MAX (2) = INCLUDES_MIN_MAX (3).
  engine::RegisterEnum<RangeActivatorRangeIncludes>(
      "Loom.Presentation.RangeActivatorRangeIncludes",
      {{"NONE", 0}, {"INCLUDES_MIN", 1}, {"INCLUDES_MAX", 2}, {"INCLUDES_MIN_MAX", 3}});
  Register<CameraRectHolder>("Loom.Presentation.CameraRectHolder");
  Register<Camera2DMove>("Loom.Presentation.Camera2DMove");
  Register<CameraOrtZoom>("Loom.Presentation.CameraOrtZoom");
  Register<NextBackList>("Loom.Presentation.NextBackList");
  engine::RegisterEnum<PackageType>("Loom.Presentation.PackageType", {{"STREAM", 0}, {"DOWNLOAD", 1}});
  Register<PackageData>("Loom.Presentation.PackageData");
  Register<PackageManager>("Loom.Presentation.PackageManager");
  Register<SpriteStreamOptimizer>("Loom.Presentation.SpriteStreamOptimizer");
  Register<scroll360>("Loom.Presentation.scroll360");
  Register<SearchChildImageInActiveButtons>("Loom.Presentation.SearchChildImageInActiveButtons");
  Register<SpriteColorSync>("Loom.Presentation.SpriteColorSync");
  Register<SelfDestroyer>("Loom.Presentation.SelfDestroyer");
  Register<LifecycleEvents>("Loom.Presentation.LifecycleEvents");
  Register<RangeActivatorRange>("Loom.Presentation.RangeActivatorRange");
  Register<RangeActivator>("Loom.Presentation.RangeActivator");
  Register<ShowOnceTime>("Loom.Presentation.ShowOnceTime");
  Register<BoneDebug>("Loom.Presentation.BoneDebug");
}

}  // namespace Loom::Presentation
