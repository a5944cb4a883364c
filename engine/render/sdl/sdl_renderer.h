// IRenderer on SDL_Renderer. Headless, it is SDL's software renderer drawing into a surface
// of its own (pixel-exact on every machine, no window needed); in a window, whatever
// SDL_Renderer the window gets (accelerated if possible).
//
// Textures are uploaded on first draw and again only when their revision changes; uploads
// of textures not drawn for a while (or destroyed) are freed. Draw() is allocation-free
// once every texture it draws is uploaded. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/renderer.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine::sdl {

class SdlRenderer : public IRenderer {
 public:
  // A software renderer drawing into its own width x height surface. nullptr (logged) if
  // SDL cannot make one.
  static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height);
  // A renderer for `window` (not owned); falls back to the software renderer.
  static std::unique_ptr<SdlRenderer> CreateForWindow(SDL_Window* window);
  ~SdlRenderer() override;

  int width() const override;
  int height() const override;
  void BeginFrame(Color clear) override;
  void Draw(const DrawList& list) override;
  void EndFrame() override;
  std::shared_ptr<Texture> ReadPixels() override;
  void KeepNextFrame() override;
  std::uint64_t frameCount() const override;

  // Offscreen only: a new surface of that size (the window version follows its window).
  void Resize(int width, int height);

  // Counters for tests and benchmarks.
  std::size_t residentTextures() const;
  std::uint64_t uploads() const;
  SDL_Renderer* native() const;

 private:
  struct Impl;
  explicit SdlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
