/*
 * Makes the backend's types known to the engine's reflection registry, where they can be looked up
 * by name. One call also registers the database and variable types, and repeated calls do nothing.
 */
#include "backend/register_types.h"

#include "backend/kestrel.h"
#include "backend/kestrel_connection.h"
#include "backend/kestrel_google_login.h"
#include "backend/kestrel_hl.h"
#include "backend/kestrel_image.h"
#include "backend/kestrel_image_loader.h"
#include "backend/kestrel_request.h"
#include "backend/listener_tracker.h"
#include "db/register_types.h"
#include "vars/register_types.h"

namespace Loom::Kestrel {

void RegisterBackendTypes() {
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a nested call would return at once instead of registering
  // twice.
  done = true;
  DB::RegisterDbTypes();
  VAR::RegisterVarsTypes();
  // These pairs repeat the enumerators of LISTENER_TYPE by hand; a kind added there must be added
  // here too.
  engine::RegisterEnum<LISTENER_TYPE>("Loom.Kestrel.LISTENER_TYPE",
                                      {{"VALUE", 0}, {"CHILD_ADD", 1}, {"CHILD_CHANGE", 2}, {"CHILD_DELETE", 3}});
  engine::Register<ListenerTracker>("Loom.Kestrel.ListenerTracker");
  engine::Register<KestrelRequest>("Loom.Kestrel.KestrelRequest");
  engine::Register<KestrelConnection>("Loom.Kestrel.KestrelConnection");
  engine::Register<Kestrel>("Loom.Kestrel.Kestrel");
  engine::Register<KestrelHL>("Loom.Kestrel.KestrelHL");
  engine::Register<KestrelGoogleLogin>("Loom.Kestrel.KestrelGoogleLogin");
  engine::Register<KestrelImageLoader>("Loom.Kestrel.KestrelImageLoader");
  engine::Register<KestrelImage>("Loom.Kestrel.KestrelImage");
}

}  // namespace Loom::Kestrel
