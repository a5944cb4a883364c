/*
 * Holds the screen's size and dpi in plain variables that the setters write and the getters read,
 * without a lock. A size request changes nothing here: it goes to the installed handler.
 */
#include "engine/render/screen.h"

namespace engine {

namespace {
int w = 800, h = 600;
float dotsPerInch = 96;
// Created on first use and not freed, so it stays usable during exit.
std::function<bool(int, int)>& Handler() {
  static auto* h = new std::function<bool(int, int)>;
  return *h;
}
}  // namespace

int Screen::width() { return w; }
int Screen::height() { return h; }
float Screen::dpi() { return dotsPerInch; }
void Screen::SetSize(int width, int height) {
  w = width;
  h = height;
}
// Without a handler the request is refused.
bool Screen::RequestSize(int width, int height) { return Handler() ? Handler()(width, height) : false; }
void Screen::SetSizeRequestHandler(std::function<bool(int, int)> handler) { Handler() = std::move(handler); }
void Screen::SetDpi(float dpi) { dotsPerInch = dpi > 0 ? dpi : 96; }

void Screen::Reflect(TypeBuilder<Screen>& t) {
  t.Static("width", &Screen::width).Static("height", &Screen::height).Static("dpi", &Screen::dpi);
}

}  // namespace engine
