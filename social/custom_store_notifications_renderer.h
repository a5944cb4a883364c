// CustomStoreNotificationsRenderer: the notification list's data (which rows to show, where, from
// which template) and the three texts every notification is shown with - in the list and in
// the banner that announces it. The texts are static: the banner uses them without a list.
// Main thread only (the texts read the client's records under its lock).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "social/ass.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

namespace Loom::Social {

class CustomStoreNotificationsRenderer : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreNotificationsRenderer, engine::Component)

 public:
  engine::Handle<engine::Toggle> openOnly;  // unread only
  engine::Handle<engine::GameObject> table;
  engine::Handle<engine::GameObject> proto;
  bool updated = false;
  bool ready = false;
  ASS::NotificationCallback callback;
  // An achievement text waits for the achievement list; set while it is being fetched.
  static inline bool needUpdate = false;

  // "New Friend : " + name, "Friend request from : " + name, "Achievement unlocked", or the
  // translated type.
  static std::string Type2Title(const ASSNotification& notification);
  // The translated plain text; for an achievement, its translated name once the achievement
  // list is known (asked for once meanwhile); otherwise "".
  static std::string Message2String(const ASSNotification& notification);
  // The icon's service path: the achievement's icon, the friend's picture, or the type itself.
  static std::string Type2ImageURL(const ASSNotification& notification);

  static void Reflect(engine::TypeBuilder<CustomStoreNotificationsRenderer>& t);
};

}  // namespace Loom::Social
