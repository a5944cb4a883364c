// Every reflected type of the engine and the game, base classes first. Which modules are
// in the build is decided by CMake (DRESSUP_HAVE_<MODULE>).
#include "app/runner.h"
#include "app/demo_components.h"
#include "engine/core/register_types.h"

#if DRESSUP_HAVE_RENDER
#include "engine/render/register_types.h"
#endif
#if DRESSUP_HAVE_UI
#include "engine/ui/register_types.h"
#endif
#if DRESSUP_HAVE_DB
#include "db/register_types.h"
#endif
#if DRESSUP_HAVE_EVENTS
#include "events/register_types.h"
#endif
#if DRESSUP_HAVE_VARS
#include "vars/register_types.h"
#endif
#if DRESSUP_HAVE_LANG
#include "lang/register_types.h"
#endif
#if DRESSUP_HAVE_MARKET
#include "market/register_types.h"
#endif
#if DRESSUP_HAVE_MARKET_UI
#include "market/ui/register_types.h"
#endif
#if DRESSUP_HAVE_AVATAR
#include "avatar/register_types.h"
#endif
#if DRESSUP_HAVE_BACKEND
#include "backend/register_types.h"
#endif
#if DRESSUP_HAVE_SOCIAL_UI
#include "social/ui/register_types.h"
#endif
#if DRESSUP_HAVE_SOCIAL_CLIENT
#include "social/client_register_types.h"
#endif
#if DRESSUP_HAVE_SHARING
#include "sharing/register_types.h"
#endif
#if DRESSUP_HAVE_MONETISATION
#include "monetisation/register_types.h"
#endif
#if DRESSUP_HAVE_PRESENTATION
#include "presentation/register_types.h"
#endif

namespace dressup {

// Run calls this before it creates a scene, and the test that validates the shipped scenes calls
// it directly. A new module needs the same DRESSUP_HAVE_ guard around its include and its call,
// and its call belongs after those of the modules whose classes it derives from.
void RegisterAllTypes() {
  // Has no guard because the engine core is in every build; the components registered further down
  // build on its classes.
  engine::RegisterEngineTypes();
#if DRESSUP_HAVE_RENDER
  engine::RegisterRenderTypes();
#endif
#if DRESSUP_HAVE_UI
  engine::RegisterUiTypes();
#endif
#if DRESSUP_HAVE_DB
  Loom::DB::RegisterDbTypes();
#endif
#if DRESSUP_HAVE_EVENTS
  Loom::GMES::RegisterEventsTypes();
#endif
#if DRESSUP_HAVE_VARS
  Loom::VAR::RegisterVarsTypes();
#endif
#if DRESSUP_HAVE_LANG
  Loom::DIL::RegisterLangTypes();
#endif
#if DRESSUP_HAVE_MARKET
  Loom::MKT::RegisterMarketTypes();
#endif
#if DRESSUP_HAVE_MARKET_UI
  // The market's screens have a switch of their own, apart from the market's, and are registered
  // after it.
  Loom::MKT::RegisterMarketUiTypes();
#endif
#if DRESSUP_HAVE_AVATAR
  Loom::Avatar::RegisterAvatarTypes();
#endif
#if DRESSUP_HAVE_BACKEND
  Loom::Kestrel::RegisterBackendTypes();
#endif
#if DRESSUP_HAVE_SOCIAL_UI
  Loom::Social::RegisterSocialUiTypes();
#endif
#if DRESSUP_HAVE_SOCIAL_CLIENT
  // Also separate from the social screens above, though both share a namespace: a build may have
  // either one alone.
  Loom::Social::RegisterSocialClientTypes();
#endif
#if DRESSUP_HAVE_SHARING
  Loom::Sharing::RegisterSharingTypes();
#endif
#if DRESSUP_HAVE_MONETISATION
  Loom::Rewards::RegisterMonetisationTypes();
#endif
#if DRESSUP_HAVE_PRESENTATION
  Loom::Presentation::RegisterPresentationTypes();
#endif
  // The demo components come with every build too, and this function ignores repeated calls by
  // itself.
  RegisterDemoTypes();
}

}  // namespace dressup
