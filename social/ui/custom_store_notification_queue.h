// CustomStoreNotificationQueue: one banner waiting to be shown. Making an entry (Enqueue)
// appends it to the shared first-in first-out `queue` that the banner empties one at a time.
// Main thread only.
#pragma once

#include <deque>
#include <string>

#include "engine/core/math.h"
#include "social/ass.h"

namespace Loom::Social {

struct CustomStoreNotificationQueue {
  std::string title;
  std::string description;
  std::string buttonText;
  std::string iconURL;
  engine::Color color;
  ASS::ResultCallback callback;

  static std::deque<CustomStoreNotificationQueue>& queue();
  static void Enqueue(CustomStoreNotificationQueue entry) { queue().push_back(std::move(entry)); }
};

}  // namespace Loom::Social
