/*
 * Brings SDL up, keeps one renderer alive and turns SDL's event queue into calls on an input sink.
 * Open() builds the host step by step, then lends its renderer to RenderSystem and a resize
 * callback to Screen; Close() takes both back before it frees anything. In between, PumpEvents()
 * converts positions to a bottom-left origin and reports new window sizes to Screen, and Resize()
 * carries out requested ones. All of it works on Impl: while its open flag is false, pumping,
 * resizing and closing do nothing.
 */
#include "engine/render/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/log/log.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sdl/sdl_clipboard.h"
#include "engine/render/sdl/sdl_keys.h"
#include "engine/render/sdl/sdl_renderer.h"

namespace engine {

struct SdlHost::Impl {
  bool headless = true;
  bool open = false;
  // Tells Close() which subsystem to quit: video when true, events alone when false.
  bool videoUp = false;
  std::string driver;
  // Null when headless; ToScreen() and Resize() branch on that.
  SDL_Window* window = nullptr;
  // Owned here, while RenderSystem holds a plain pointer to it. It has to be freed before the
  // window it draws into.
  std::unique_ptr<sdl::SdlRenderer> renderer;
  float dpi = 96;

  // Window points to drawable pixels (they differ on high-density displays).
  Vector2 ToScreen(float x, float y) const {
    float sx = 1, sy = 1;
    if (window) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window, &ww, &wh);
      if (ww > 0 && wh > 0)
        sx = static_cast<float>(renderer->width()) / ww, sy = static_cast<float>(renderer->height()) / wh;
    }
    // The -1 maps rows to rows: in a 200-pixel frame at scale 1, y 0 becomes 199 and y 199 becomes
    // 0.
    return {x * sx, static_cast<float>(renderer->height()) - 1 - y * sy};
  }
};

namespace {
// Keeps a requested size drawable: at least one pixel, at most kMaxSide, a warning when cut.
void ClampSize(int& width, int& height) {
  const int w = std::clamp(width, 1, SdlHost::kMaxSide), h = std::clamp(height, 1, SdlHost::kMaxSide);
  if (w != width || h != height)
    Log::Warning("Screen size " + std::to_string(width) + "x" + std::to_string(height) + " is outside 1.." +
                 std::to_string(SdlHost::kMaxSide) + " pixels a side; drawing at " + std::to_string(w) + "x" +
                 std::to_string(h));
  width = w, height = h;
}
}  // namespace

SdlHost::SdlHost() : impl_(std::make_unique<Impl>()) {}
SdlHost::~SdlHost() { Close(); }

std::unique_ptr<SdlHost> SdlHost::Open(bool headless, int width, int height, std::string title) {
  std::unique_ptr<SdlHost> host(new SdlHost);
  Impl& m = *host->impl_;
  m.headless = headless;
  // Zero or less means the default size here, whereas Resize() raises such a side to 1.
  width = width > 0 ? width : 800;
  height = height > 0 ? height : 600;
  ClampSize(width, height);

  if (headless) {
    // The environment wins, so a test can force "dummy"; otherwise offscreen, then dummy.
    if (!std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    for (const char* drv : {forced, "offscreen", "dummy"}) {
      // The first entry is null when SDL_VIDEODRIVER is not set.
      if (!drv) continue;
      SDL_SetHint(SDL_HINT_VIDEODRIVER, drv);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        m.videoUp = true;
        break;
      }
      Log::Warning(std::string("SDL video driver '") + drv + "' does not start: " + SDL_GetError());
    }
    if (!m.videoUp) {
      // Drawing needs no video driver; only events do.
      Log::Warning("No SDL video driver; running headless without events");
      // Starting video would have brought events up with it; here they are started alone.
      SDL_InitSubSystem(SDL_INIT_EVENTS);
    }
    m.renderer = sdl::SdlRenderer::CreateOffscreen(width, height);
  } else {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Log::Error(std::string("SDL video does not start: ") + SDL_GetError());
      return nullptr;
    }
    m.videoUp = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    m.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m.window) {
      Log::Error(std::string("SDL cannot open a window: ") + SDL_GetError());
      // open is still false, so the Close() run by the destructor returns at once and video must
      // be ended by hand.
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
    // Below this the screen cannot show its controls; the layout copes, the player would not.
    SDL_SetWindowMinimumSize(m.window, 240, 240);
    m.renderer = sdl::SdlRenderer::CreateForWindow(m.window);
    SDL_StartTextInput();
    // A real desktop session: copy and paste reach other programs. Headless keeps the
    // in-memory clipboard a script can set.
    Clipboard::Use(std::make_unique<sdl::SdlClipboard>());
  }
  if (!m.renderer) {
    if (m.window) SDL_DestroyWindow(m.window);
    m.window = nullptr;
    if (m.videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // From here on Close() does the undoing, so this is set only once a renderer exists.
  m.open = true;
  if (m.videoUp) {
    const char* d = SDL_GetCurrentVideoDriver();
    m.driver = d ? d : "";
    // The 96 default stays when the query fails or answers zero.
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) m.dpi = ddpi;
  }
  Screen::SetDpi(m.dpi);
  RenderSystem::SetRenderer(m.renderer.get());  // also sets the screen size
  // The callback keeps a plain pointer. Moving the unique_ptr out to the caller does not move the
  // host, and Close() removes the callback before the host dies.
  SdlHost* self = host.get();
  Screen::SetSizeRequestHandler([self](int w, int h) {
    self->Resize(w, h);
    return true;
  });
  Log::Info("Screen " + std::to_string(m.renderer->width()) + "x" + std::to_string(m.renderer->height()) + " at " +
            std::to_string(static_cast<int>(m.dpi)) + " dpi" + (headless ? ", headless" : "") +
            (m.driver.empty() ? "" : " (video driver " + m.driver + ")"));
  return host;
}

// The order matters: first nobody outside can reach the host or its renderer, then the renderer
// goes, then the window it belongs to, and the SDL subsystem last. Clearing open at the top makes
// a second call do nothing.
void SdlHost::Close() {
  Impl& m = *impl_;
  if (!m.open) return;
  m.open = false;
  Screen::SetSizeRequestHandler(nullptr);
  // Only withdraws our own renderer; one that somebody else has set since stays in place.
  if (RenderSystem::renderer() == m.renderer.get()) RenderSystem::SetRenderer(nullptr);
  m.renderer.reset();
  if (m.window) {
    SDL_DestroyWindow(m.window);
    Clipboard::Use(nullptr);  // SDL's clipboard goes with the video subsystem
  }
  m.window = nullptr;
  if (m.videoUp)
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  else
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  m.videoUp = false;
}

// Empties the queue, calling the sink directly for each translated event in the order SDL queued
// them. The host must stay open until the loop ends, because mouse, touch and window events read
// m.renderer.
void SdlHost::PumpEvents(IInputSink& sink) {
  Impl& m = *impl_;
  if (!m.open) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        sink.OnQuit();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const std::string name = sdl::KeyName(e.key.keysym.sym);
        if (name.empty()) break;
        // Typed text is not affected by this: it comes separately as SDL_TEXTINPUT.
        if (e.key.repeat && !sdl::RepeatsWhenHeld(name)) break;
        sink.OnKey(name, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT:
        sink.OnText(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        sink.OnMouseMove(m.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int b = e.button.button;
        // SDL counts left 1, middle 2, right 3, so right and middle swap places; further buttons
        // shift down by one, 4 becoming 3.
        const int button = b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : b - 1;
        sink.OnMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                           m.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      }
      case SDL_MOUSEWHEEL: {
        float x = e.wheel.preciseX, y = e.wheel.preciseY;
        // A flipped wheel reports reversed signs; negating both axes gives one meaning to up and
        // down on every system.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) x = -x, y = -y;
        sink.OnWheel({x, y});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const int phase = e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERMOTION ? 1 : 2;
        const float w = static_cast<float>(m.renderer->width()), h = static_cast<float>(m.renderer->height());
        // Finger positions are fractions of the window, not points, so they scale by the drawable
        // size directly and skip ToScreen(). In a 320x200 frame (0.5, 0.25) becomes (160, 150).
        sink.OnTouch(static_cast<int>(e.tfinger.fingerId), phase, {e.tfinger.x * w, (1 - e.tfinger.y) * h});
        break;
      }
      case SDL_WINDOWEVENT:
        // The size is taken from the renderer because the event carries window points, which are
        // not pixels on a high-density display.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
          Screen::SetSize(m.renderer->width(), m.renderer->height());
        // The window's picture was lost or uncovered: frames are only drawn on change, so ask
        // for one now.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          RenderSystem::Invalidate();
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        RenderSystem::Invalidate();
        break;
      default:
        break;
    }
  }
}

void SdlHost::Resize(int width, int height) {
  Impl& m = *impl_;
  if (!m.open) return;
  ClampSize(width, height);
  if (m.window) {
    SDL_SetWindowSize(m.window, width, height);  // the window manager may keep another size
  } else {
    m.renderer->Resize(width, height);
  }
  // Reports what the renderer really has, which may differ from the request.
  Screen::SetSize(m.renderer->width(), m.renderer->height());
}

// Needs an open host: Close() frees the renderer, after which width() and height() answer 0.
IRenderer& SdlHost::renderer() { return *impl_->renderer; }
int SdlHost::width() const { return impl_->renderer ? impl_->renderer->width() : 0; }
int SdlHost::height() const { return impl_->renderer ? impl_->renderer->height() : 0; }
float SdlHost::dpi() const { return impl_->dpi; }
bool SdlHost::headless() const { return impl_->headless; }
const std::string& SdlHost::videoDriver() const { return impl_->driver; }

}  // namespace engine
