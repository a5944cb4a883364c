// CustomStoreNotificationsRenderer: the notification list, newest first (optionally only the
// unread ones), each row with its picture, title, text, time and an unread mark; a friend's row
// opens the friend list (where a request is accepted), an achievement's row the achievements.
// ReadAll() marks every notification read. New notifications redraw the list on the next frame.
//
// The three texts every notification is shown with - in the list and in the banner that
// announces it - are static: the banner uses them without a list.
// Main thread only, except the notification subscription, which only posts to it.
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
  // Shown when the list is empty / while an achievement's name is being fetched.
  engine::Handle<engine::GameObject> notFound;
  engine::Handle<engine::GameObject> loadingScreen;
  bool updated = false;
  bool ready = false;
  ASS::NotificationCallback callback;
  // An achievement text waits for the achievement list; set while it is being fetched.
  static inline bool needUpdate = false;

  void Render();
  // Every notification read: the records, the unread count and the service.
  void ReadAll();
  std::size_t rowCount() const { return rows_; }

  // "New Friend : " + name, "Friend request from : " + name, "Achievement unlocked", or the
  // translated type.
  static std::string Type2Title(const ASSNotification& notification);
  // The translated plain text; for an achievement, its translated name once the achievement
  // list is known (asked for once meanwhile); otherwise "".
  static std::string Message2String(const ASSNotification& notification);
  // The icon's service path: the achievement's icon, the friend's picture, or the type itself.
  static std::string Type2ImageURL(const ASSNotification& notification);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<CustomStoreNotificationsRenderer>& t);

 private:
  ASS::NotificationCallback::Id callbackId_ = 0;
  std::size_t rows_ = 0;
  int shownLanguage_ = -1;
};

}  // namespace Loom::Social
