/*
 * Builds a bug report from the form's fields and the running game's details, hands it to the
 * social client and closes the form.
 */
#include "social/ass_bug_reporter.h"

#include "engine/core/game_object.h"
#include "engine/platform/device.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "social/ass_custom.h"
#include "social/ui/custom_store_notification_viewer.h"

namespace Loom::Social {

// The first separator has a space before its line break, the later ones do not. Without a username
// its line is left out entirely, so the app line comes fifth instead of sixth.
std::string ASS_BugReporter::Extra(const std::string& type, const std::string& location, const std::string& platform,
                                   const std::string& game, const std::string& username, const std::string& app) {
  std::string extra = type + " \n " + location + "\n " + platform + "\n " + game;
  if (!username.empty()) extra += "\n " + username;
  return extra + "\n " + app;
}

void ASS_BugReporter::Send() {
  auto client = ASS_CUSTOM::Instance();
  // With no client the form stays open and the player's text stays in it.
  if (!client) return;
  const std::string description = desc.get() ? desc->text() : std::string();
  // A description of zero or one byte is neither reported nor thanked for, yet the form still
  // closes below. An unset dropdown, in contrast, just leaves its line empty.
  if (description.size() > 1) {
    const std::string extra =
        Extra(problemType.get() ? problemType->captionTextValue() : "",
              location.get() ? location->captionTextValue() : "", engine::Application::PlatformName(), client->game_id,
              client->profile ? client->profile->username : std::string(),
              engine::Application::Identifier() + " " + engine::Application::Version());
    client->ReportBug(description, extra);
    if (auto* banner = CustomStoreNotificationViewer::Instance())
      banner->Show(ASS_CUSTOM::Translate(notification_title), ASS_CUSTOM::Translate(notification_desc),
                   notificationURL);
  }
  gameObject().SetActive(false);
}

void ASS_BugReporter::Reflect(engine::TypeBuilder<ASS_BugReporter>& t) {
  t.Field("type", &ASS_BugReporter::problemType)
      .Field("location", &ASS_BugReporter::location)
      .Field("desc", &ASS_BugReporter::desc)
      .Field("notification_title", &ASS_BugReporter::notification_title)
      .Field("notification_desc", &ASS_BugReporter::notification_desc)
      .Field("notificationURL", &ASS_BugReporter::notificationURL)
      .Method("Send", &ASS_BugReporter::Send);
}

}  // namespace Loom::Social
