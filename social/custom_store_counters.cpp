#include "social/custom_store_counters.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "social/ass_custom.h"

namespace Loom::Social {

void CustomStoreCounter::OnEnable() {
  t = GetComponent<engine::Text>();
  if (t) t->SetText("");
  // The repeating timer lives as long as the component; enabling again does not add a second.
  if (!running_) {
    running_ = true;
    engine::Handle<CustomStoreCounter> self(this);
    InvokeRepeating(0, period > 0 ? period : 3, [self] {
      if (auto* me = self.get(); me && me->enabled() && me->gameObject().activeInHierarchy()) me->Set();
    });
  }
  Set();
}

void CustomStoreCounter::OnDisable() {}

void CustomStoreCounter::Set() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return;
  const std::int32_t n = Count(*client);
  if (t) t->SetText(n == 0 && hideWhenZero ? std::string() : std::to_string(n));
  if (n != 0)
    notZero.Invoke();
  else
    isZero.Invoke();
}

std::int32_t CustomStoreMessageCounter::Count(const ASS_CUSTOM& c) const { return c.unreadMessageCount.load(); }
std::int32_t CustomStoreNotificationCounter::Count(const ASS_CUSTOM& c) const {
  return c.unreadNotificationCount.load();
}
std::int32_t CustomStoreFriendRequestCounter::Count(const ASS_CUSTOM& c) const { return c.friendRequestCount.load(); }

}  // namespace Loom::Social
