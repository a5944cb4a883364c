// The one access pattern shared by every platform service in this folder.
//
// Each service has an interface (IPreferences, IDevice, ...), a desktop implementation and a
// test double, and a static facade (Preferences, Device, ...) with:
//   Get()          the implementation in use; the desktop one is made on first use;
//   Use(impl)      swaps in another implementation (a test double); nullptr goes back to the
//                  desktop one;
//   static forwarding operations, so game code writes Preferences::GetInt("x").
// The facade owns the implementation. Swapping happens on the main thread at start-up or in a
// test's set-up; a reference from Get() is valid until the next Use().
#pragma once

#include <memory>
#include <utility>

namespace engine {

template <class Interface, class Desktop>
class ServiceSlot {
 public:
  Interface& Get() {
    if (!current_) current_ = std::make_unique<Desktop>();
    return *current_;
  }
  void Use(std::unique_ptr<Interface> impl) { current_ = std::move(impl); }

 private:
  std::unique_ptr<Interface> current_;
};

}  // namespace engine
