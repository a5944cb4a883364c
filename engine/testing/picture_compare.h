// Comparing a screenshot with a committed reference picture, for screen tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/render/texture.h"

namespace engine::testing {

// Half size: a box average of 2x2 pixels. Keeps committed references small and lets a glyph's
// hinting move by a pixel without counting as a difference.
inline void HalfSize(const Texture& t, Texture& r) {
  const int w = t.width() / 2, h = t.height() / 2;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
  const auto& p = t.pixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        auto at = [&](int xx, int yy) { return int(p[(static_cast<std::size_t>(yy) * t.width() + xx) * 4 + c]); };
        int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
        out[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
  r.SetPixels(w, h, std::move(out));
}

// How many pixels of two pictures of one size differ: a pixel differs when a colour channel
// moved by more than `threshold` of 255 (layout and colour mistakes move many pixels that much,
// font rendering a few).
inline std::size_t PixelsOff(const Texture& got, const Texture& want, int threshold) {
  std::size_t off = 0;
  const auto& a = got.pixels();
  const auto& b = want.pixels();
  for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a[i + k]) - int(b[i + k])));
    if (d > threshold) ++off;
  }
  return off;
}

}  // namespace engine::testing
