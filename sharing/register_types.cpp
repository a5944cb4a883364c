/*
 * Enters the sharing components in the engine's type registry under "Loom.Sharing." names, once
 * per process however often it is called.
 */
#include "sharing/register_types.h"

#include "engine/reflect/registry.h"
#include "sharing/girl_profile_manager.h"
#include "sharing/girl_server_manager.h"
#include "sharing/publish_button.h"

namespace Loom::Sharing {

void RegisterSharingTypes() {
  // Later calls return at once, so none of these types is registered twice.
  static bool done = false;
  if (done) return;
  done = true;
  engine::Register<GirlServerManager>("Loom.Sharing.GirlServerManager");
  engine::Register<GirlProfileManager>("Loom.Sharing.GirlProfileManager");
  engine::Register<RosetteSelector>("Loom.Sharing.RosetteSelector");
  engine::Register<RosetteViewer>("Loom.Sharing.RosetteViewer");
  engine::Register<PublishButton>("Loom.Sharing.PublishButton");
}

}  // namespace Loom::Sharing
