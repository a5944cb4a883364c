// Every market notification is a bullet fired through the event hub. This is the one place
// the model hands bullets over, so tests and benchmarks can also watch (or mute) them without
// a scene. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace Loom::MKT {

// Fires `bullet` through GameManager::Fire, then shows it to the tap, if one is set.
void FireBullet(const std::string& bullet);

// A watcher for tests and tools; an empty function removes it. Returns the previous one.
using BulletTap = std::function<void(const std::string&)>;
BulletTap SetBulletTap(BulletTap tap);

// Quotes a bullet argument: 'text'.
inline std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace Loom::MKT
