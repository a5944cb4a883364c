// The unread counters on a screen: a label beside the mailbox, notification or friend button that
// shows how many unread messages (sent by others), unread notifications or open friend requests
// the player has, refreshed every `period` seconds. Empty at 0 when hideWhenZero is on; notZero
// or isZero runs after every refresh. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace engine {
class Text;
}

namespace Loom::Social {

class ASS_CUSTOM;

class CustomStoreCounter : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreCounter, engine::Component)

 public:
  engine::EventList isZero;
  engine::EventList notZero;
  float period = 3;
  bool hideWhenZero = true;

  void Set();
  void OnEnable() override;
  static void Reflect(engine::TypeBuilder<CustomStoreCounter>& t) { ReflectCounter(t); }
  void OnDisable() override;

 protected:
  // The count this counter shows.
  virtual std::int32_t Count(const ASS_CUSTOM& client) const {
    (void)client;
    return 0;
  }
  template <class T>
  static void ReflectCounter(engine::TypeBuilder<T>& t) {
    t.Field("isZero", &T::isZero)
        .Field("notZero", &T::notZero)
        .Field("period", &T::period)
        .Field("hideWhenZero", &T::hideWhenZero)
        .Method("Set", &T::Set);
  }

 private:
  engine::Text* t = nullptr;
  bool running_ = false;
};

class CustomStoreMessageCounter : public CustomStoreCounter {
  DRESSUP_COMPONENT(CustomStoreMessageCounter, CustomStoreCounter)
 public:
  // The fields are the base's.
  static void Reflect(engine::TypeBuilder<CustomStoreMessageCounter>&) {}

 protected:
  std::int32_t Count(const ASS_CUSTOM& client) const override;
};

class CustomStoreNotificationCounter : public CustomStoreCounter {
  DRESSUP_COMPONENT(CustomStoreNotificationCounter, CustomStoreCounter)
 public:
  // The fields are the base's.
  static void Reflect(engine::TypeBuilder<CustomStoreNotificationCounter>&) {}

 protected:
  std::int32_t Count(const ASS_CUSTOM& client) const override;
};

class CustomStoreFriendRequestCounter : public CustomStoreCounter {
  DRESSUP_COMPONENT(CustomStoreFriendRequestCounter, CustomStoreCounter)
 public:
  // The fields are the base's.
  static void Reflect(engine::TypeBuilder<CustomStoreFriendRequestCounter>&) {}

 protected:
  std::int32_t Count(const ASS_CUSTOM& client) const override;
};

}  // namespace Loom::Social
