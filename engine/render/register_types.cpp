/*
 * Makes the drawing types known to reflection and tells the asset store how to build textures,
 * sprites and fonts from files. The image loaders first try to attach the file for later decoding
 * and read it whole only if that is refused. A picture that fails to decode still yields an
 * object, with a warning, so the caller gets something to draw or inspect.
 */
#include "engine/render/register_types.h"

#include <optional>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/register_types.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/render/audio_listener.h"
#include "engine/render/audio_source.h"
#include "engine/render/bounds.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/light.h"
#include "engine/render/quality_settings.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

std::unique_ptr<Object> LoadTexture(const std::filesystem::path& file, std::string_view name) {
  auto tex = std::make_unique<Texture>();
  tex->setName(std::string(name));
  if (tex->SetSourceFile(file.string())) return tex;  // decoded when first used
  auto bytes = Files::ReadAllBytes(file);
  if (!bytes || !tex->LoadImage(*bytes))
    Log::Warning("Texture '" + std::string(name) + "' from '" + file.string() + "' does not decode; it stays empty");
  return tex;
}

std::unique_ptr<Object> LoadSprite(const std::filesystem::path& file, std::string_view name) {
  auto tex = std::make_unique<Texture>();
  auto sprite = std::make_unique<Sprite>();
  sprite->setName(std::string(name));
  // A PNG gives its size from its header and decodes when first drawn; other files now.
  const bool lazy = tex->SetSourceFile(file.string());
  // Declared outside the branch so the data lives until LoadImage() has used it. The test below
  // checks for a failed read before dereferencing.
  decltype(Files::ReadAllBytes(file)) bytes;
  if (!lazy) bytes = Files::ReadAllBytes(file);
  if (!lazy && (!bytes || !tex->LoadImage(*bytes))) {
    Log::Warning("Sprite '" + std::string(name) + "' from '" + file.string() +
                 "' does not decode; drawing the magenta placeholder");
    // Shares the placeholder's texture and takes its rectangle as well, so the two agree in size.
    // The texture that failed is freed on return.
    sprite->texture = Sprite::Placeholder()->texture;
    sprite->rect = Sprite::Placeholder()->rect;
    return sprite;
  }
  tex->setName(std::string(name));
  // Must come before the move below, which empties tex. A 32x64 picture gives {0, 0, 32, 64},
  // known from the header even when nothing is decoded yet.
  sprite->rect = Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  // The asset store takes ownership and the sprite keeps a reference. The cast holds because the
  // object handed over is a Texture.
  sprite->texture = static_cast<Texture*>(Assets::Adopt(std::move(tex)));
  return sprite;
}

std::unique_ptr<Object> LoadFont(const std::filesystem::path& file, std::string_view name) {
  return Font::FromFile(file.string(), std::string(name));
}

}  // namespace

void RegisterRenderTypes() {
  static bool done = false;
  if (done) return;
  // Set before any registering, so a nested call would return at once.
  done = true;
  RegisterEngineTypes();

  // Values run row by row, three to a row: row * 3 + column, so LowerCenter is 2 * 3 + 1 = 7.
  RegisterEnum<TextAnchor>("engine.TextAnchor", {{"UpperLeft", 0},
                                                 {"UpperCenter", 1},
                                                 {"UpperRight", 2},
                                                 {"MiddleLeft", 3},
                                                 {"MiddleCenter", 4},
                                                 {"MiddleRight", 5},
                                                 {"LowerLeft", 6},
                                                 {"LowerCenter", 7},
                                                 {"LowerRight", 8}});
  Register<Bounds>("engine.Bounds");
  Register<Texture>("engine.Texture");
  Register<Sprite>("engine.Sprite");
  Register<Font>("engine.Font");
  Register<Camera>("engine.Camera");
  Register<SpriteRenderer>("engine.SpriteRenderer");
  Register<Light>("engine.Light");
  Register<AudioListener>("engine.AudioListener");
  Register<AudioSource>("engine.AudioSource");
  Register<Screen>("engine.Screen");
  Register<QualitySettings>("engine.QualitySettings");

  // Texture and Sprite list the same extensions, so the type is what tells these two registrations
  // apart.
  Assets::RegisterLoader(TypeInfoOf<Texture>(), {".png", ".jpg", ".jpeg"}, LoadTexture);
  Assets::RegisterLoader(TypeInfoOf<Sprite>(), {".png", ".jpg", ".jpeg"}, LoadSprite);
  Assets::RegisterLoader(TypeInfoOf<Font>(), {".ttf", ".otf"}, LoadFont);
}

}  // namespace engine
