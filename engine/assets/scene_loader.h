// Scene files: JSON object trees read through the reflection registry (docs/scene-format.md).
//
// Loading builds every object and component first, then sets the fields (so references
// may point anywhere in the file), then shows the roots: shown objects wake (Awake, then
// OnEnable, per object) before this returns; Start runs at the next frame.
// A file that names an unknown type, field or operation, a reference that resolves to
// nothing, or that is not valid JSON fails with SceneError: the file, the JSON location and
// the name. Nothing is added to the scene then.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Scene;
class GameObject;

class SceneError : public std::runtime_error {
 public:
  SceneError(std::string file, std::string where, std::string what);
  const std::string& file() const { return file_; }
  const std::string& where() const { return where_; }  // JSON pointer, or "line L, column C"
  const std::string& reason() const { return reason_; }

 private:
  std::string file_, where_, reason_;
};

class SceneLoader {
 public:
  // assets/scenes/NAME.json, or a path to a .json file.
  static std::filesystem::path Resolve(std::string_view nameOrPath);
  // Adds the file's roots to `scene` and wakes them. Throws SceneError.
  static void Load(Scene& scene, std::string_view nameOrPath);
  static void LoadText(Scene& scene, const std::string& text, const std::string& file);
  // Builds a packaged template (assets/templates/NAME.json) as an object kept outside every
  // scene (it never wakes). Throws SceneError.
  static std::unique_ptr<GameObject> BuildTemplate(Scene& holder, const std::filesystem::path& file);
  // Loads every scene and template under the assets folder into a throwaway scene; returns
  // one message per file that fails.
  static std::vector<std::string> ValidateAll();
};

}  // namespace engine
