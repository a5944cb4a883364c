/*
 * Chooses red for the "error" icon and white for any other, then hands the message to the live
 * viewer; the queue gets the same fields only when Instance() returns null.
 */
#include "social/ui/social_banner.h"

#include "engine/core/math.h"
#include "social/ui/custom_store_notification_queue.h"
#include "social/ui/custom_store_notification_viewer.h"

namespace Loom::Social {

void SocialBanner(const std::string& title, const std::string& description, const std::string& icon) {
  const engine::Color color = icon == "error" ? engine::Color{1, 0, 0, 1} : engine::Color{1, 1, 1, 1};
  if (auto* viewer = CustomStoreNotificationViewer::Instance()) {
    viewer->Show(title, description, "", icon, color, ASS::ResultCallback{});
    return;
  }
  CustomStoreNotificationQueue::Enqueue({title, description, "", icon, color, {}});
}

}  // namespace Loom::Social
