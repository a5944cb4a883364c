// The asset store: packaged resources under the assets folder, loaded by name and type.
//
// - Data assets (items, markets, variables, ...) are JSON files under assets/data/, one asset
//   per file ({"type": "...", "name": "...", fields...}) or a family ({"assets": [...]}).
//   Loading one runs its OnEnable once.
// - File resources (sprites, textures, fonts, text tables) are found by name: the file's
//   stem ("Top1") or its path below the root without extension ("sprites/icons/Top1");
//   each kind registers a loader for its file extensions.
// - Templates are object trees in assets/templates/NAME.json (scene-file syntax), kept
//   outside every scene and cloned with Scene::Instantiate.
// Loading the same name and type twice returns the same object. A missing resource logs a
// warning naming it and gives nullptr. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/data_asset.h"

namespace engine {

class GameObject;

class Assets {
 public:
  static void SetRoot(const std::filesystem::path& root);
  static const std::filesystem::path& Root();

  static Object* Load(const TypeInfo& type, std::string_view name);
  template <class T>
  static T* Load(std::string_view name) {
    return dynamic_cast<T*>(Load(TypeInfoOf<T>(), name));
  }
  // Every packaged asset of that class (derived classes included), each loaded once.
  static std::vector<Object*> LoadAll(const TypeInfo& type);
  template <class T>
  static std::vector<T*> LoadAll() {
    std::vector<T*> out;
    for (Object* o : LoadAll(TypeInfoOf<T>()))
      if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    return out;
  }
  // Already loaded (or created) assets of that class, without loading more.
  static std::vector<Object*> Loaded(const TypeInfo& type);

  // A new data asset of a registered class, created at run time; its OnEnable runs.
  static DataAsset* Create(const TypeInfo& type, std::string name);
  template <class T>
  static T* Create(std::string name) {
    return static_cast<T*>(Create(TypeInfoOf<T>(), std::move(name)));
  }
  // Takes ownership of an object made elsewhere (a decoded texture, a sprite made at run
  // time) so that it lives as long as the store and can be found by name.
  static Object* Adopt(std::unique_ptr<Object> object);

  using Loader = std::function<std::unique_ptr<Object>(const std::filesystem::path& file, std::string_view name)>;
  static void RegisterLoader(const TypeInfo& type, std::vector<std::string> extensions, Loader loader);

  // A packaged template by name (nullptr and a warning when there is none).
  static GameObject* LoadTemplate(std::string_view name);

  // Frees every loaded asset that nothing refers to through a field of a live object.
  static std::size_t UnloadUnused();
  // How many times a data file has been parsed since start (each file once, whatever the
  // number of assets it holds); for tests and benchmarks.
  static std::uint64_t dataFileParses();

  // Frees everything (tests).
  static void Clear();
};

}  // namespace engine
