#include "sharing/register_types.h"

#include "engine/reflect/registry.h"
#include "sharing/girl_server_manager.h"

namespace Loom::Sharing {

void RegisterSharingTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Register<GirlServerManager>("Loom.Sharing.GirlServerManager");
}

}  // namespace Loom::Sharing
