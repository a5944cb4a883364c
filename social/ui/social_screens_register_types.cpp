#include "social/ui/social_screens_register_types.h"

#include "engine/reflect/registry.h"

namespace Loom::Social {

void RegisterSocialScreenTypes() {
  static bool done = false;
  if (done) return;
  done = true;
}

}  // namespace Loom::Social
