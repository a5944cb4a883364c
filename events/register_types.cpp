/*
 * Gives the event system's enums and classes their names in the reflection registry, in a single
 * pass guarded by a static flag. The two UI-dependent classes join only in builds that define
 * DRESSUP_EVENTS_WITH_UI.
 */
#include "events/register_types.h"

#include "engine/reflect/registry.h"
#include "events/bullet_wall.h"
#include "events/explosive.h"
#include "events/game_event_listener.h"
#include "events/game_manager.h"
#include "events/paramater_saver.h"
#ifdef DRESSUP_EVENTS_WITH_UI
#include "events/gmes_console.h"
#include "events/message_box_banner.h"
#endif

namespace Loom::GMES {

void RegisterEventsTypes() {
  // Later calls return at once, so no name is registered twice.
  static bool done = false;
  if (done) return;
  done = true;
  using engine::Register;
  using engine::RegisterEnum;
  // Names and numbers are paired by hand, so a new enumerator needs its own pair here.
  RegisterEnum<ListenerState>("Loom.GMES.ListenerState", {{"ACCEPT", 0}, {"PASS", 1}});
  RegisterEnum<BlockWhen>("Loom.GMES.BlockWhen", {{"IS", 0}, {"IS_NOT", 1}});
  Register<ParamaterSaver>("Loom.GMES.ParamaterSaver");
  Register<GameEventListener>("Loom.GMES.GameEventListener");
  Register<GameManager>("Loom.GMES.GameManager");
  Register<BulletBehaviour>("Loom.GMES.BulletBehaviour");
  Register<Explosive>("Loom.GMES.Explosive");
  Register<ExplosiveFireChilds>("Loom.GMES.ExplosiveFireChilds");
  Register<ExplosiveFireEventBullet>("Loom.GMES.ExplosiveFireEventBullet");
  Register<ExplosiveFireBoundEvent>("Loom.GMES.ExplosiveFireBoundEvent");
  Register<BulletWall>("Loom.GMES.BulletWall");
#ifdef DRESSUP_EVENTS_WITH_UI
  // The headers of these two are included under the same macro; change both blocks together.
  Register<GMESCONSOLE>("Loom.GMES.GMESCONSOLE");
  Register<MessageBoxBanner>("Loom.GMES.MessageBoxBanner");
#endif
}

}  // namespace Loom::GMES
