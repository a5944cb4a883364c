// The window (or the headless frame) the game draws into, and its device events.
// Without the drawing layer in the build there is no host and frames are logic only.
#pragma once

#include <memory>

#include "app/options.h"

namespace engine {
class Scene;
}

namespace dressup {

class Host {
 public:
  // Opens a window, or a headless frame when `options.headless` or when no display can be
  // had (it says so in the log). Adds the scene's input hook, so call it before loading.
  static std::unique_ptr<Host> Open(const Options& options, engine::Scene& scene);
  virtual ~Host() = default;
  virtual bool headless() const = 0;
  // True once the window was closed or the game asked to quit.
  virtual bool QuitRequested() const = 0;
};

}  // namespace dressup
