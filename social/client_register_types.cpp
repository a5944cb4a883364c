#include "social/client_register_types.h"

#include "engine/reflect/registry.h"
#include "events/register_types.h"
#include "social/ass_bug_reporter.h"
#include "social/ass_cloud_database_loader.h"
#include "social/ass_custom.h"
#include "social/custom_store_counters.h"
#include "social/custom_store_notifications_renderer.h"
#include "social/ui/account_panel.h"
#include "social/ui/password_mask.h"
#include "social/ui/register_types.h"
#include "social/ui/social_screens_register_types.h"

namespace Loom::Social {

void RegisterSocialClientTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSocialUiTypes();
  GMES::RegisterEventsTypes();
  engine::Register<ASS_CUSTOM>("Loom.Social.ASS_CUSTOM");
  engine::Register<AccountPanel>("Loom.Social.AccountPanel");
  engine::Register<PasswordMask>("Loom.Social.PasswordMask");
  engine::Register<ASS_BugReporter>("Loom.Social.ASS_BugReporter");
  engine::Register<CustomStoreNotificationsRenderer>("Loom.Social.CustomStoreNotificationsRenderer");
  engine::Register<DB::ASSCloudDatabaseLoader>("Loom.DB.ASSCloudDatabaseLoader");
  engine::Register<CustomStoreCounter>("Loom.Social.CustomStoreCounter");
  engine::Register<CustomStoreMessageCounter>("Loom.Social.CustomStoreMessageCounter");
  engine::Register<CustomStoreNotificationCounter>("Loom.Social.CustomStoreNotificationCounter");
  engine::Register<CustomStoreFriendRequestCounter>("Loom.Social.CustomStoreFriendRequestCounter");
  RegisterSocialScreenTypes();
}

}  // namespace Loom::Social
