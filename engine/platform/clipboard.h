// The system clipboard, for text the player copies out of the game or pastes into it.
//
// The desktop window puts the SDL clipboard in place (engine/render/sdl/sdl_clipboard.h) when
// it opens; until then, headless and in tests, the clipboard is an in-memory one that the
// runner's script can set and read, so a paste can be scripted without a desktop session.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // The text on the clipboard; nullopt when it holds no text or cannot be read (logged).
  virtual std::optional<std::string> GetText() = 0;
  // True when the text was put on the clipboard; a failure is logged.
  virtual bool SetText(const std::string& text) = 0;
};

class MemoryClipboard final : public IClipboard {
 public:
  std::optional<std::string> GetText() override { return text; }
  bool SetText(const std::string& t) override {
    text = t;
    return true;
  }
  std::optional<std::string> text;
};

class Clipboard {
 public:
  static IClipboard& Get();
  static void Use(std::unique_ptr<IClipboard> impl);  // nullptr: a fresh in-memory one
  static std::optional<std::string> GetText() { return Get().GetText(); }
  static bool SetText(const std::string& text) { return Get().SetText(text); }
};

}  // namespace engine
