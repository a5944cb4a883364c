// The window host: SDL start-up, the window (or none, headless), the renderer, and the
// translation of SDL's events into IInputSink calls.
//
// Headless uses SDL's "offscreen" video driver (else "dummy") for events and draws with
// the software renderer into a surface of the given size; audio uses the "dummy" driver
// unless SDL_AUDIODRIVER says otherwise. Open() also points RenderSystem and Screen at the
// new renderer; Close() undoes that. Frame loop: PumpEvents in the input phase, the draw
// phase draws through renderer(). Main thread only; one host at a time.
#pragma once

#include <memory>
#include <string>

#include "engine/render/input_sink.h"
#include "engine/render/renderer.h"

namespace engine {

class SdlHost {
 public:
  // nullptr (and an error in the log saying why) when SDL cannot give a renderer.
  static std::unique_ptr<SdlHost> Open(bool headless, int width, int height, std::string title);
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Delivers every pending SDL event. Mouse and touch positions are screen pixels with the
  // origin bottom-left; button 0 is the left button, 1 the right, 2 the middle. Held keys
  // repeat only for editing keys (Backspace, Delete, arrows, Home, End).
  void PumpEvents(IInputSink& sink);

  // Resizes the window (or the headless frame) and the screen. Each side is kept within
  // [1, kMaxSide]: a larger request draws at kMaxSide with a warning rather than asking for
  // a frame the size of a wall. Open() clamps its size the same way and routes
  // Screen::RequestSize here.
  static constexpr int kMaxSide = 4096;
  void Resize(int width, int height);

  IRenderer& renderer();
  int width() const;  // drawable pixels
  int height() const;
  float dpi() const;  // SDL_GetDisplayDPI, 96 when the display does not say
  bool headless() const;
  const std::string& videoDriver() const;

  void Close();  // idempotent; the destructor calls it

 private:
  struct Impl;
  SdlHost();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
