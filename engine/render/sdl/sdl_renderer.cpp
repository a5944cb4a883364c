#include "engine/render/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/log/log.h"
#include "engine/render/picture_cache.h"
#include "engine/render/quality_settings.h"
#include "engine/render/texture.h"

namespace engine::sdl {

namespace {

constexpr std::uint64_t kSweepEvery = 60;   // frames
constexpr std::uint64_t kKeepUnused = 180;  // frames a texture may go undrawn before it is freed
// Textures this big (in texels) drawn at no more than 3/4 of their area get a scaled copy.
constexpr std::int64_t kScaleFromTexels = 256 * 256;
// The offscreen frame is ARGB8888: SDL's software blitters have fast tinted-and-blended
// paths from RGBA textures into it, and fall back to a per-pixel generic loop otherwise.
constexpr Uint32 kFrameFormat = SDL_PIXELFORMAT_ARGB8888;

std::uint64_t KeyOf(const Texture& t) { return (static_cast<std::uint64_t>(t.id().slot) << 32) | t.id().generation; }

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

struct Uploaded {
  SDL_Texture* texture = nullptr;
  ObjectId id;
  std::uint64_t revision = 0;
  std::uint64_t lastFrame = 0;
  int width = 0, height = 0;
  bool smooth = false;
  bool opaque = false;  // every texel's alpha is 255: drawn at full alpha, it needs no blending
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  Uint8 r = 255, g = 255, b = 255, a = 255;  // current modulation, to skip redundant calls
};

bool AllOpaque(const std::vector<std::uint8_t>& px) {
  for (std::size_t i = 3; i < px.size(); i += 4)
    if (px[i] != 255) return false;
  return true;
}

}  // namespace

struct SdlRenderer::Impl {
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // offscreen target, owned; nullptr for a window
  SDL_Window* window = nullptr;
  std::unordered_map<std::uint64_t, Uploaded> textures;
  // Copies of big textures scaled to the size they are drawn at (texture, width, height):
  // drawn 1:1, they skip the per-frame stretch and hold fewer pixels than the original.
  std::map<std::tuple<std::uint64_t, int, int>, Uploaded> scaled;
  Uploaded white;  // 1x1 white texture for plain colour quads
  std::uint64_t frame = 0;
  std::uint64_t uploadCount = 0;
  bool keepNext = false;
  std::shared_ptr<Texture> kept;
  std::uint64_t keptFrame = 0;
  bool clipOn = false;
  SDL_Rect clip{};
  SDL_BlendMode drawBlend = SDL_BLENDMODE_NONE;
  int releaseToken = 0;

  ~Impl() {
    if (releaseToken) PictureCache::RemoveReleaseListener(releaseToken);
    for (auto& [k, u] : textures) SDL_DestroyTexture(u.texture);
    for (auto& [k, u] : scaled) SDL_DestroyTexture(u.texture);
    if (white.texture) SDL_DestroyTexture(white.texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  int Width() const {
    int w = 0, h = 0;
    if (surface) return surface->w;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return w;
  }
  int Height() const {
    int w = 0, h = 0;
    if (surface) return surface->h;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return h;
  }

  bool MakeWhite() {
    white.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!white.texture) return false;
    const Uint32 px = 0xFFFFFFFF;
    SDL_UpdateTexture(white.texture, nullptr, &px, 4);
    SDL_SetTextureBlendMode(white.texture, SDL_BLENDMODE_BLEND);
    white.width = white.height = 1;
    return true;
  }

  // The uploaded copy of `t`, uploading or refreshing it when needed; nullptr if it cannot be.
  Uploaded* Upload(const Texture& t) {
    if (t.empty()) return nullptr;
    Uploaded& u = textures[KeyOf(t)];
    u.lastFrame = frame;
    const bool smooth = QualitySettings::smoothScaling();
    if (u.texture && u.revision == t.revision() && u.smooth == smooth) return &u;
    if (u.texture && (u.width != t.width() || u.height != t.height())) {
      SDL_DestroyTexture(u.texture);
      u.texture = nullptr;
    }
    if (!u.texture) {
      u.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
      if (!u.texture) {
        Log::Error("Renderer: cannot upload the " + std::to_string(t.width()) + "x" + std::to_string(t.height()) +
                   " texture '" + t.name() + "': " + SDL_GetError());
        textures.erase(KeyOf(t));
        return nullptr;
      }
      SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
      u.blend = SDL_BLENDMODE_BLEND;
      u.width = t.width();
      u.height = t.height();
      u.r = u.g = u.b = u.a = 255;
      u.id = t.id();
    }
    SDL_UpdateTexture(u.texture, nullptr, t.pixels().data(), t.width() * 4);
    u.opaque = AllOpaque(t.pixels());
    SDL_SetTextureScaleMode(u.texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    u.smooth = smooth;
    u.revision = t.revision();
    ++uploadCount;
    return &u;
  }

  // A copy of `t` scaled to w x h, made or refreshed when needed; nullptr if it cannot be
  // (the caller then stretches the whole texture).
  Uploaded* UploadScaled(const Texture& t, int w, int h) {
    const std::uint64_t tk = KeyOf(t);
    const auto key = std::make_tuple(tk, w, h);
    const bool smooth = QualitySettings::smoothScaling();
    auto found = scaled.find(key);
    if (found == scaled.end()) {
      // A new size (a resized window): the sizes this texture was not drawn at this frame go.
      for (auto it = scaled.lower_bound(std::make_tuple(tk, 0, 0));
           it != scaled.end() && std::get<0>(it->first) == tk;) {
        if (it->second.lastFrame != frame) {
          SDL_DestroyTexture(it->second.texture);
          it = scaled.erase(it);
        } else {
          ++it;
        }
      }
      found = scaled.emplace(key, Uploaded{}).first;
    }
    Uploaded& u = found->second;
    u.lastFrame = frame;
    if (u.texture && u.revision == t.revision() && u.smooth == smooth) return &u;
    if (!u.texture) {
      u.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
      if (!u.texture) {
        scaled.erase(found);
        return nullptr;
      }
      SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
      u.width = w, u.height = h, u.id = t.id();
    }
    const auto& px = t.pixels();
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(px.data()), t.width(), t.height(),
                                                          32, t.width() * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // The same filters SDL would stretch with at draw time, so the picture looks the same.
    const int rc = !src || !dst ? -1
                   : smooth     ? SDL_SoftStretchLinear(src, nullptr, dst, nullptr)
                                : SDL_SoftStretch(src, nullptr, dst, nullptr);
    if (rc == 0) {
      SDL_UpdateTexture(u.texture, nullptr, dst->pixels, dst->pitch);
      bool opaque = true;
      for (int y = 0; y < h && opaque; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(dst->pixels) + static_cast<std::size_t>(y) * dst->pitch;
        for (int x = 0; x < w; ++x)
          if (row[x * 4 + 3] != 255) {
            opaque = false;
            break;
          }
      }
      u.opaque = opaque;
    }
    if (src) SDL_FreeSurface(src);
    if (dst) SDL_FreeSurface(dst);
    if (rc != 0) {
      SDL_DestroyTexture(u.texture);
      scaled.erase(found);
      return nullptr;
    }
    u.smooth = smooth;
    u.revision = t.revision();
    ++uploadCount;
    return &u;
  }

  template <class Map>
  void SweepMap(Map& map) {
    // Destroyed textures read as missing through their id; long-unused ones are dropped too.
    for (auto it = map.begin(); it != map.end();) {
      const bool gone = Object::Find(it->second.id) == nullptr;
      if (gone || frame - it->second.lastFrame > kKeepUnused) {
        SDL_DestroyTexture(it->second.texture);
        it = map.erase(it);
      } else {
        ++it;
      }
    }
  }
  void Sweep() {
    SweepMap(textures);
    SweepMap(scaled);
  }

  void Forget(ObjectId id) {
    const std::uint64_t tk = (static_cast<std::uint64_t>(id.slot) << 32) | id.generation;
    if (auto it = textures.find(tk); it != textures.end()) {
      SDL_DestroyTexture(it->second.texture);
      textures.erase(it);
    }
    for (auto it = scaled.lower_bound(std::make_tuple(tk, 0, 0)); it != scaled.end() && std::get<0>(it->first) == tk;) {
      SDL_DestroyTexture(it->second.texture);
      it = scaled.erase(it);
    }
  }

  void Modulate(Uploaded& u, Uint8 r, Uint8 g, Uint8 b, Uint8 a, bool solid) {
    if (r != u.r || g != u.g || b != u.b) {
      SDL_SetTextureColorMod(u.texture, r, g, b);
      u.r = r, u.g = g, u.b = b;
    }
    if (a != u.a) {
      SDL_SetTextureAlphaMod(u.texture, a);
      u.a = a;
    }
    const SDL_BlendMode mode = solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (mode != u.blend) SDL_SetTextureBlendMode(u.texture, u.blend = mode);
  }

  void SetClip(const Rect& c, int screenH) {
    const bool on = c.width > 0 && c.height > 0;
    SDL_Rect r{};
    if (on) {
      const int x0 = static_cast<int>(std::floor(c.x)), x1 = static_cast<int>(std::ceil(c.x + c.width));
      const int y0 = static_cast<int>(std::floor(c.y)), y1 = static_cast<int>(std::ceil(c.y + c.height));
      r = SDL_Rect{x0, screenH - y1, x1 - x0, y1 - y0};
    }
    if (on == clipOn && (!on || (r.x == clip.x && r.y == clip.y && r.w == clip.w && r.h == clip.h))) return;
    clipOn = on;
    clip = r;
    SDL_RenderSetClipRect(renderer, on ? &clip : nullptr);
  }

  std::shared_ptr<Texture> Read() {
    const int w = Width(), h = Height();
    auto out = std::make_shared<Texture>();
    if (w <= 0 || h <= 0) return out;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
      Log::Error(std::string("Renderer: cannot read the frame back: ") + SDL_GetError());
      return out;
    }
    out->SetPixels(w, h, std::move(px));
    return out;
  }
};

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  // A picture nothing shows any more: its uploaded copy goes with its decoded pixels.
  Impl* m = impl_.get();
  m->releaseToken = PictureCache::AddReleaseListener([m](ObjectId id) { m->Forget(id); });
}
SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height) {
  auto impl = std::make_unique<Impl>();
  impl->surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, kFrameFormat);
  if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
  if (!impl->renderer || !impl->MakeWhite()) {
    Log::Error(std::string("Renderer: cannot make an offscreen renderer: ") + SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(SDL_Window* window) {
  auto impl = std::make_unique<Impl>();
  impl->window = window;
  impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!impl->renderer) {
    Log::Warning(std::string("Renderer: no accelerated renderer (") + SDL_GetError() + "); drawing in software");
    impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!impl->renderer || !impl->MakeWhite()) {
    Log::Error(std::string("Renderer: cannot make a renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(impl->renderer, &info);
  Log::Info(std::string("Renderer: ") + (info.name ? info.name : "?"));
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

int SdlRenderer::width() const { return impl_->Width(); }
int SdlRenderer::height() const { return impl_->Height(); }

void SdlRenderer::BeginFrame(Color clear) {
  ++impl_->frame;
  impl_->clipOn = false;
  SDL_RenderSetClipRect(impl_->renderer, nullptr);
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
  impl_->drawBlend = SDL_BLENDMODE_NONE;
  SDL_SetRenderDrawColor(impl_->renderer, Byte(clear.r), Byte(clear.g), Byte(clear.b), Byte(clear.a));
  SDL_RenderClear(impl_->renderer);
}

void SdlRenderer::Draw(const DrawList& list) {
  Impl& m = *impl_;
  const int screenH = m.Height();
  for (const DrawQuad& q : list.quads()) {
    if (q.rect.width <= 0 || q.rect.height <= 0 || q.color.a <= 0) continue;
    Rect rect = q.rect;
    float u0 = q.uv.x, u1 = q.uv.x + q.uv.width, v0 = q.uv.y, v1 = q.uv.y + q.uv.height;
    const bool clipped = q.clip.width > 0 && q.clip.height > 0;
    if (q.rotationDegrees == 0) {
      // Cut the quad to the clip ourselves: SDL's software renderer clips a stretched copy by
      // shrinking an integer source rectangle, which loses small (e.g. 1x1) textures.
      if (clipped) {
        const float x0 = std::max(rect.x, q.clip.x), x1 = std::min(rect.xMax(), q.clip.xMax());
        const float y0 = std::max(rect.y, q.clip.y), y1 = std::min(rect.yMax(), q.clip.yMax());
        if (x1 <= x0 || y1 <= y0) continue;
        const float du = (u1 - u0) / rect.width, dv = (v1 - v0) / rect.height;
        const float nu0 = u0 + (x0 - rect.x) * du, nu1 = u0 + (x1 - rect.x) * du;
        const float nv0 = v0 + (y0 - rect.y) * dv, nv1 = v0 + (y1 - rect.y) * dv;
        u0 = nu0, u1 = nu1, v0 = nv0, v1 = nv1;
        rect = Rect{x0, y0, x1 - x0, y1 - y0};
      }
      m.SetClip(Rect{}, screenH);
    } else {
      m.SetClip(q.clip, screenH);
    }
    const SDL_FRect dst{rect.x, screenH - (rect.y + rect.height), rect.width, rect.height};
    const Uint8 r = Byte(q.color.r), g = Byte(q.color.g), b = Byte(q.color.b), a = Byte(q.color.a);

    if (!q.texture && q.rotationDegrees == 0) {
      // An opaque fill replaces what is under it: no blending needed, and SDL's software
      // fill is a plain memory fill then.
      const SDL_BlendMode mode = a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
      if (mode != m.drawBlend) SDL_SetRenderDrawBlendMode(m.renderer, m.drawBlend = mode);
      SDL_SetRenderDrawColor(m.renderer, r, g, b, a);
      SDL_RenderFillRectF(m.renderer, &dst);
      continue;
    }
    // A big texture drawn whole and smaller than it is (the avatar's layers): draw a copy
    // scaled once to the pixels it covers.
    if (q.texture && q.rotationDegrees == 0 && u0 == 0 && v0 == 0 && u1 == 1 && v1 == 1) {
      const int x0 = static_cast<int>(std::lround(rect.x)), x1 = static_cast<int>(std::lround(rect.xMax()));
      const int y0 = static_cast<int>(std::lround(rect.y)), y1 = static_cast<int>(std::lround(rect.yMax()));
      const int w = x1 - x0, h = y1 - y0, tw = q.texture->width(), th = q.texture->height();
      if (w > 0 && h > 0 && w <= tw && h <= th && static_cast<std::int64_t>(tw) * th >= kScaleFromTexels &&
          static_cast<std::int64_t>(w) * h * 4 <= static_cast<std::int64_t>(tw) * th * 3) {
        if (Uploaded* sc = m.UploadScaled(*q.texture, w, h)) {
          m.Modulate(*sc, r, g, b, a, sc->opaque && a == 255);
          const SDL_Rect to{x0, screenH - y1, w, h};
          SDL_RenderCopy(m.renderer, sc->texture, nullptr, &to);
          continue;
        }
      }
    }
    Uploaded* u = q.texture ? m.Upload(*q.texture) : &m.white;
    if (!u) continue;  // empty or failed texture: nothing to draw
    // Turned quads leave transparent corners, so they always blend.
    m.Modulate(*u, r, g, b, a, (u->opaque || u == &m.white) && a == 255 && q.rotationDegrees == 0);
    // Texture coordinates (origin bottom-left) to a source rectangle (origin top-left).
    int flip = SDL_FLIP_NONE;
    if (u1 < u0) std::swap(u0, u1), flip |= SDL_FLIP_HORIZONTAL;
    if (v1 < v0) std::swap(v0, v1), flip |= SDL_FLIP_VERTICAL;
    SDL_Rect src{static_cast<int>(std::floor(u0 * u->width + 1e-3f)),
                 static_cast<int>(std::floor((1 - v1) * u->height + 1e-3f)), 0, 0};
    src.w = std::max(1, static_cast<int>(std::ceil(u1 * u->width - 1e-3f)) - src.x);
    src.h = std::max(1, static_cast<int>(std::ceil((1 - v0) * u->height - 1e-3f)) - src.y);
    if (q.rotationDegrees == 0 && flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(m.renderer, u->texture, &src, &dst);
    else  // SDL turns clockwise on a y-down screen; ours turn counter-clockwise, y up
      SDL_RenderCopyExF(m.renderer, u->texture, &src, &dst, -q.rotationDegrees, nullptr,
                        static_cast<SDL_RendererFlip>(flip));
  }
}

void SdlRenderer::EndFrame() {
  Impl& m = *impl_;
  if (m.clipOn) {
    m.clipOn = false;
    SDL_RenderSetClipRect(m.renderer, nullptr);
  }
  if (m.keepNext) {
    m.keepNext = false;
    m.kept = m.Read();
    m.keptFrame = m.frame;
  }
  SDL_RenderPresent(m.renderer);
  if (m.frame % kSweepEvery == 0) m.Sweep();
}

std::shared_ptr<Texture> SdlRenderer::ReadPixels() {
  Impl& m = *impl_;
  if (m.kept && m.keptFrame == m.frame) return m.kept;
  return m.Read();  // headless: the surface still holds the frame after presenting
}

void SdlRenderer::KeepNextFrame() { impl_->keepNext = true; }
std::uint64_t SdlRenderer::frameCount() const { return impl_->frame; }

void SdlRenderer::Resize(int width, int height) {
  Impl& m = *impl_;
  if (!m.surface || (width == m.surface->w && height == m.surface->h)) return;
  // The textures belong to the old renderer; they are uploaded again on next draw.
  for (auto& [k, u] : m.textures) SDL_DestroyTexture(u.texture);
  m.textures.clear();
  for (auto& [k, u] : m.scaled) SDL_DestroyTexture(u.texture);
  m.scaled.clear();
  SDL_DestroyTexture(m.white.texture);
  m.white = {};
  SDL_DestroyRenderer(m.renderer);
  SDL_FreeSurface(m.surface);
  m.surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, kFrameFormat);
  m.renderer = m.surface ? SDL_CreateSoftwareRenderer(m.surface) : nullptr;
  if (!m.renderer || !m.MakeWhite()) Log::Error(std::string("Renderer: cannot resize: ") + SDL_GetError());
}

std::size_t SdlRenderer::residentTextures() const { return impl_->textures.size() + impl_->scaled.size(); }
std::uint64_t SdlRenderer::uploads() const { return impl_->uploadCount; }
SDL_Renderer* SdlRenderer::native() const { return impl_->renderer; }

}  // namespace engine::sdl
