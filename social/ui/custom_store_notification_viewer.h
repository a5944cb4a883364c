// CustomStoreNotificationViewer: the banner that slides in from the top of the screen to say
// what happened (a message, a notification, the result of an action), one at a time, in the
// order asked for. An entry with a button tells its callback true when the button is pressed,
// false when it leaves any other way (timed out, swiped, replaced). A quick horizontal swipe
// throws it off the screen; a short one snaps it back.
//
// Children, found by name: "NotificationTop" (its image takes the banner's colour) with
// "Title", "Description" (texts) and "Image" (a KestrelImageLoader for the icon), and "Button"
// with "Text". Positions are local to the banner's parent; the banner starts at its origin.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/ui/event_handlers.h"
#include "social/ui/custom_store_notification_queue.h"

namespace Loom::Social {

class CustomStoreNotificationViewer : public engine::Component,
                                      public engine::IBeginDragHandler,
                                      public engine::IDragHandler,
                                      public engine::IEndDragHandler {
  DRESSUP_COMPONENT(CustomStoreNotificationViewer, engine::Component)

 public:
  static CustomStoreNotificationViewer* Instance();

  float dragSensevity = 5;  // a swipe longer than this hides the banner
  float maxSpeed = 500;     // exit speed until the first swipe
  float lifeSpan = 5;       // seconds a banner stays
  engine::Handle<engine::Transform> target;  // where a shown banner settles
  bool makeSimilation = false;               // shows three sample banners at the next frame

  void Show(const std::string& title, const std::string& description, const std::string& iconURL);
  void Show(const std::string& title, const std::string& description, const std::string& buttonText,
            const std::string& iconURL, engine::Color color, ASS::ResultCallback callback);
  void Show(const std::string& title, const std::string& description, const std::string& buttonText,
            const std::string& iconURL, ASS::ResultCallback callback);
  void Show(const std::string& title, const std::string& description, const std::string& buttonText,
            const std::string& iconURL);
  // Starts sliding out: to the left when `way` is true, else to the right.
  void Hide(bool way);
  // Ends the shown banner (its pending callback is told false) and shows the next one.
  void Reset();

  bool isShowing() const { return showing_; }
  bool isHiding() const { return hiding_; }
  bool isWaiting() const { return queueWaiting_; }
  engine::Color defaultColor() const { return defaultColor_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  static void Reflect(engine::TypeBuilder<CustomStoreNotificationViewer>& t);

 private:
  void Enqueue(CustomStoreNotificationQueue entry);
  void Set(const CustomStoreNotificationQueue& entry);
  void PressButton();
  engine::Vector3 PointerLocal(engine::Vector2 screen) const;
  engine::Vector3 TargetLocal() const;

  float remainLifeSpan_ = 0;
  engine::Vector3 firstMousePos_, firstDiff_, startPos_, dragStart_;
  engine::Color defaultColor_{1, 1, 1, 1};
  bool hiding_ = false, showing_ = false;
  float hidingWay_ = 1;
  float hidingSpeed_ = 500;
  ASS::ResultCallback callback_;
  bool queueWaiting_ = true;
};

}  // namespace Loom::Social
