// Bullets the avatar widgets fire ("MessageBoxWarning '...'", "Color/Picked") go to the
// event hub; tests watch them through a sink of their own.
#pragma once

#include <functional>
#include <string>

namespace Loom::Avatar {

void FireBullet(const std::string& bullet);
// Replaces where bullets go (empty: back to the event hub). Tests only.
void SetBulletSink(std::function<void(const std::string&)> sink);

}  // namespace Loom::Avatar
