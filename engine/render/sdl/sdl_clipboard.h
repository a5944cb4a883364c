// The desktop clipboard through SDL2 (needs SDL's video subsystem, so the window puts it in
// place when it opens and takes it away when it closes).
#pragma once

#include "engine/platform/clipboard.h"

namespace engine::sdl {

class SdlClipboard final : public IClipboard {
 public:
  std::optional<std::string> GetText() override;
  bool SetText(const std::string& text) override;
};

}  // namespace engine::sdl
