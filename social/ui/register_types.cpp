/*
 * Registers the notification viewer and the text view for reflection, once per process, after the
 * backend and language types.
 */
#include "social/ui/register_types.h"

#include "backend/register_types.h"
#include "engine/reflect/registry.h"
#include "lang/register_types.h"
#include "social/ui/custom_store_notification_viewer.h"
#include "social/ui/custom_store_text_view.h"

namespace Loom::Social {

void RegisterSocialUiTypes() {
  // Set before the work starts, so a repeated or nested call returns at once.
  static bool done = false;
  if (done) return;
  done = true;
  Kestrel::RegisterBackendTypes();
  DIL::RegisterLangTypes();
  engine::Register<CustomStoreNotificationViewer>("Loom.Social.CustomStoreNotificationViewer");
  engine::Register<CustomStoreTextView>("Loom.Social.CustomStoreTextView");
}

}  // namespace Loom::Social
