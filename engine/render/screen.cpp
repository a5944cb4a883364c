#include "engine/render/screen.h"

namespace engine {

namespace {
int w = 800, h = 600;
float dotsPerInch = 96;
}  // namespace

int Screen::width() { return w; }
int Screen::height() { return h; }
float Screen::dpi() { return dotsPerInch; }
void Screen::SetSize(int width, int height) {
  w = width;
  h = height;
}
void Screen::SetDpi(float dpi) { dotsPerInch = dpi > 0 ? dpi : 96; }

void Screen::Reflect(TypeBuilder<Screen>& t) {
  t.Static("width", &Screen::width).Static("height", &Screen::height).Static("dpi", &Screen::dpi);
}

}  // namespace engine
