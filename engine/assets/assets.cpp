/*
 * Finds packaged resources by name and type, builds them on demand and owns them until they are
 * unloaded or cleared. All state sits in one Store. Load tries objects already in memory, then the
 * index of data files, then the registered file loaders; the folder is indexed on the first call
 * that needs it. Reading a data asset can call Load again for the assets it refers to, so an
 * object is entered in the store before its fields are read. SetRoot drops the index but keeps
 * loaded objects, while Clear does the reverse.
 */
#include "engine/assets/assets.h"

#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/assets/json_fields.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"

#ifndef DRESSUP_ASSET_DIR
#define DRESSUP_ASSET_DIR "assets"
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

struct DataEntry {
  fs::path file;
  std::size_t index;  // position in a family file, 0 for a single asset
  // Kept as text and looked up at load time, so a type may be registered after the folder was
  // indexed.
  std::string typeName;
};

struct LoaderEntry {
  const TypeInfo* type;
  std::vector<std::string> extensions;
  Assets::Loader loader;
};

struct Store {
  fs::path root;
  bool indexed = false;
  std::multimap<std::string, fs::path> filesByStem;  // "Top1" and "sprites/icons/Top1"
  std::multimap<std::string, DataEntry> dataByName;
  // Each data file parsed once: the index keeps the document, and every asset of a family
  // file is read from it instead of parsing the whole file again per asset.
  std::map<fs::path, std::shared_ptr<const Json>> docs;
  std::uint64_t parses = 0;
  std::vector<LoaderEntry> loaders;
  // Sole owner of the loaded objects. byName and byFile hold handles that UnloadUnused leaves
  // behind, so a lookup has to check them for null.
  std::vector<std::unique_ptr<Object>> owned;
  std::map<std::pair<const TypeInfo*, std::string>, Handle<Object>> byName;
  std::map<std::pair<const TypeInfo*, fs::path>, Handle<Object>> byFile;  // one object per file
  std::unique_ptr<Scene> templateHolder;
  std::map<std::string, std::unique_ptr<GameObject>> templates;
};

Store& S() {
  static Store* s = [] {
    auto* st = new Store;
    const char* env = std::getenv("DRESSUP_ASSETS");
    st->root = env && *env ? fs::path(env) : fs::path(DRESSUP_ASSET_DIR);
    return st;
  }();
  return *s;
}

bool ReadText(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// The parsed document of a data file, read and parsed on first use only. A file that cannot
// be read or parsed gives a discarded value (the caller reports it).
std::shared_ptr<const Json> DataDocument(const fs::path& p) {
  auto& s = S();
  if (auto it = s.docs.find(p); it != s.docs.end()) return it->second;
  std::string text;
  // The false argument makes a syntax error yield a discarded value instead of an exception. That
  // result is cached and counted too, so a broken file is not parsed again until SetRoot clears
  // docs.
  auto doc = std::make_shared<Json>(ReadText(p, text) ? Json::parse(text, nullptr, false) : Json(Json::value_t::discarded));
  ++s.parses;
  s.docs.emplace(p, doc);
  return doc;
}

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void Index() {
  auto& s = S();
  if (s.indexed) return;
  // Set before the folder check, so a missing folder is reported once and not looked for again
  // until SetRoot.
  s.indexed = true;
  std::error_code ec;
  if (!fs::exists(s.root, ec)) {
    Log::Warning("Assets: folder " + s.root.string() + " does not exist");
    return;
  }
  for (auto it = fs::recursive_directory_iterator(s.root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file()) continue;
    const fs::path& p = it->path();
    fs::path rel = fs::relative(p, s.root, ec);
    // Two keys per file: lang/table.csv is found as "table" and as "lang/table". Equal stems in
    // different folders share the short key, and the path tells them apart.
    s.filesByStem.emplace(p.stem().string(), p);
    s.filesByStem.emplace((rel.parent_path() / rel.stem()).generic_string(), p);
    // Data assets: JSON under data/.
    if (p.extension() == ".json" && !rel.empty() && *rel.begin() == "data") {
      std::shared_ptr<const Json> parsed = DataDocument(p);
      const Json& doc = *parsed;
      if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Assets: " + p.string() + " is not a valid data asset file");
        continue;
      }
      auto add = [&](const Json& a, std::size_t i) {
        if (!a.is_object() || !a.contains("type") || !a["type"].is_string()) {
          Log::Error("Assets: " + p.string() + ": entry " + std::to_string(i) + " has no \"type\"");
          return;
        }
        // Without a name the file's stem is used, so unnamed entries of one family file share it.
        std::string name = a.contains("name") && a["name"].is_string() ? a["name"].get<std::string>() : p.stem().string();
        s.dataByName.emplace(name, DataEntry{p, i, a["type"].get<std::string>()});
      };
      if (doc.contains("assets") && doc["assets"].is_array())
        for (std::size_t i = 0; i < doc["assets"].size(); ++i) add(doc["assets"][i], i);
      else
        add(doc, 0);
    }
  }
}

Object* Remember(const TypeInfo& type, std::string_view name, std::unique_ptr<Object> o) {
  Object* raw = o.get();
  S().owned.push_back(std::move(o));
  // A second object of the same type and name takes over the key; the first stays owned but can't
  // be reached through it.
  S().byName[{&type, std::string(name)}] = raw;
  return raw;
}

Object* FindLoaded(const TypeInfo& type, std::string_view name) {
  for (const auto& [key, h] : S().byName) {
    Object* o = h.get();
    // Tests the object's own type, so a WarmPalette stored as "Sun" also answers a request for
    // Palette. A map lookup by key would miss it, hence the scan.
    if (o && key.second == name && o->type().IsA(type)) return o;
  }
  return nullptr;
}

Object* LoadData(const TypeInfo& want, const std::string& name, const DataEntry& e) {
  const TypeInfo* type = TypeRegistry::Get().Find(e.typeName);
  if (!type) {
    Log::Error("Assets: " + e.file.string() + ": unknown type '" + e.typeName + "' for asset " + name);
    return nullptr;
  }
  // Not reported as an error: another entry may have the same name, and Load goes on to it.
  if (!type->IsA(want)) return nullptr;
  if (!type->isDataAsset || !type->create) {
    Log::Error("Assets: " + e.file.string() + ": '" + e.typeName + "' is not a data asset class");
    return nullptr;
  }
  std::shared_ptr<const Json> parsed = DataDocument(e.file);
  const Json& doc = *parsed;
  if (!doc.is_object()) {
    Log::Error("Assets: " + e.file.string() + " is not a valid data asset file");
    return nullptr;
  }
  const bool family = doc.contains("assets") && doc["assets"].is_array();
  if (family && e.index >= doc["assets"].size()) {
    Log::Error("Assets: " + e.file.string() + " changed: it has no entry " + std::to_string(e.index));
    return nullptr;
  }
  const Json& a = family ? doc["assets"][e.index] : doc;
  auto* asset = static_cast<DataAsset*>(type->CastTo(type->create(), TypeInfoOf<DataAsset>()));
  asset->setName(name);
  // Remembered before its fields are read, so assets that refer to each other resolve.
  Remember(*type, name, std::unique_ptr<Object>(asset));
  // Start of the path in error messages: entry 1 of family.json ends in "family.json:/assets/1",
  // and the failing field's path is added to that.
  const std::string where = e.file.string() + (family ? ":/assets/" + std::to_string(e.index) : ":");
  RefResolver refs = [&](const Json& ref, const TypeInfo* wantRef, const std::string& at) -> Object* {
    if (!ref.is_object() || !ref.contains("asset") || !ref["asset"].is_string())
      throw JsonFieldError(at, "a data asset refers to other assets only: {\"asset\": name}");
    const TypeInfo* t = wantRef;
    // A "type" in the reference replaces the field's own type; an unregistered one gives null and
    // the error below.
    if (ref.contains("type") && ref["type"].is_string()) t = TypeRegistry::Get().Find(ref["type"].get<std::string>());
    if (!t) throw JsonFieldError(at, "say the asset's \"type\"");
    // Re-enters the store. An asset not yet loaded is finished first, its OnEnable included; if it
    // refers back, it gets this asset with fields still unread.
    Object* o = Assets::Load(*t, ref["asset"].get<std::string>());
    if (!o) throw JsonFieldError(at, "no " + t->name + " asset named '" + ref["asset"].get<std::string>() + "'");
    return o;
  };
  // One try around the whole loop: the first bad field ends the reading, the fields after it keep
  // their defaults, and the asset is still enabled and returned.
  try {
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (it.key() == "type" || it.key() == "name") continue;
      // dynamic_cast to void* gives the start of the most derived object, which is what *type
      // describes.
      ReadJsonMember(*type, dynamic_cast<void*>(static_cast<Object*>(asset)), it.key(), it.value(), "/" + it.key(), refs);
    }
  } catch (const JsonFieldError& ex) {
    Log::Error("Assets: " + where + ex.where() + ": " + ex.what());
  }
  try {
    asset->OnEnable();
  } catch (const std::exception& ex) {
    Log::Exception(ex);
  }
  return asset;
}

}  // namespace

// Objects, templates and loaders stay, and Load looks at loaded objects first, so call Clear as
// well to be rid of the old folder's assets.
void Assets::SetRoot(const fs::path& root) {
  auto& s = S();
  s.root = root;
  s.indexed = false;
  s.filesByStem.clear();
  s.dataByName.clear();
  s.docs.clear();
}

std::uint64_t Assets::dataFileParses() { return S().parses; }

const fs::path& Assets::Root() { return S().root; }

Object* Assets::Load(const TypeInfo& type, std::string_view name) {
  if (Object* o = FindLoaded(type, name)) return o;
  Index();
  auto& s = S();
  const std::string key(name);
  if (type.isDataAsset || &type == &TypeInfoOf<Object>()) {
    auto range = s.dataByName.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
      if (Object* o = LoadData(type, key, it->second)) return o;
  }
  for (const auto& l : s.loaders) {
    // Accepts a loader for a base of the wanted class as well as for a derived one; a newly made
    // object is checked against the wanted type below.
    if (!l.type->IsA(type) && !type.IsA(*l.type)) continue;
    auto range = s.filesByStem.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
      std::string ext = Lower(it->second.extension().string());
      bool fits = false;
      // Extensions are compared with their dot and in lower case, so a loader must be registered
      // for ".csv", not "csv".
      for (const auto& e : l.extensions) fits |= e == ext;
      if (!fits) continue;
      // The same file asked for under its other name gives the object already made, and the new
      // name is remembered. After an unload the handle is null and the file is loaded again.
      if (Object* same = s.byFile[{l.type, it->second}].get()) {
        s.byName[{&type, key}] = same;
        return same;
      }
      auto obj = l.loader(it->second, name);
      if (!obj) continue;
      if (!obj->type().IsA(type)) continue;
      obj->setName(it->second.stem().string());
      Object* out = Remember(type, name, std::move(obj));
      s.byFile[{l.type, it->second}] = out;
      return out;
    }
  }
  Log::Warning("Assets: no " + type.name + " named '" + key + "'");
  return nullptr;
}

std::vector<Object*> Assets::LoadAll(const TypeInfo& type) {
  Index();
  std::vector<Object*> out;
  std::vector<std::string> names;
  for (const auto& [name, e] : S().dataByName) {
    const TypeInfo* t = TypeRegistry::Get().Find(e.typeName);
    if (t && t->IsA(type)) names.push_back(name);
  }
  for (const auto& n : names)
    if (Object* o = Load(type, n)) out.push_back(o);
  // Adds objects that no data file lists: those made at run time, and file resources if they are
  // already loaded.
  for (Object* o : Loaded(type))
    if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
  return out;
}

std::vector<Object*> Assets::Loaded(const TypeInfo& type) {
  std::vector<Object*> out;
  for (const auto& o : S().owned)
    if (o && o->type().IsA(type)) out.push_back(o.get());
  return out;
}

DataAsset* Assets::Create(const TypeInfo& type, std::string name) {
  if (!type.isDataAsset || !type.create) throw std::logic_error(type.name + " is not a data asset class");
  auto* asset = static_cast<DataAsset*>(type.CastTo(type.create(), TypeInfoOf<DataAsset>()));
  asset->setName(name);
  Remember(type, name, std::unique_ptr<Object>(asset));
  try {
    asset->OnEnable();
  } catch (const std::exception& ex) {
    Log::Exception(ex);
  }
  return asset;
}

Object* Assets::Adopt(std::unique_ptr<Object> object) {
  const TypeInfo& t = object->type();
  std::string name = object->name();
  return Remember(t, name, std::move(object));
}

void Assets::RegisterLoader(const TypeInfo& type, std::vector<std::string> extensions, Loader loader) {
  for (auto& e : extensions) e = Lower(e);
  S().loaders.push_back({&type, std::move(extensions), std::move(loader)});
}

GameObject* Assets::LoadTemplate(std::string_view name) {
  auto& s = S();
  // Holds only templates that were built; a missing or failed file is not cached, so the next call
  // tries it again.
  auto it = s.templates.find(std::string(name));
  if (it != s.templates.end()) return it->second.get();
  auto file = s.root / "templates" / (std::string(name) + ".json");
  if (!fs::exists(file)) {
    Log::Warning("Assets: no template named '" + std::string(name) + "'");
    return nullptr;
  }
  if (!s.templateHolder) s.templateHolder = std::make_unique<Scene>("templates");
  try {
    auto root = SceneLoader::BuildTemplate(*s.templateHolder, file);
    GameObject* raw = root.get();
    s.templates.emplace(std::string(name), std::move(root));
    return raw;
  } catch (const SceneError& e) {
    Log::Error(std::string("Assets: ") + e.what());
    return nullptr;
  }
}

std::size_t Assets::UnloadUnused() {
  // An asset is in use when a field of a live scene component refers to it.
  std::unordered_map<const Object*, bool> used;
  Scene* scene = Scene::Current();
  // Without a current scene nothing is marked, and all owned objects except data assets are freed.
  if (scene) {
    scene->ForEachObject([&](const GameObject& o) {
      for (const auto& c : o.components()) {
        // Writes the component only so that the callback sees the references it holds; the JSON
        // itself is thrown away.
        Json j = WriteJsonObject(c->type(), dynamic_cast<const void*>(c.get()), [&](const Object* r) -> Json {
          if (r) used[r] = true;
          return nullptr;
        });
        (void)j;
      }
    });
  }
  // What a used asset refers to is used too: a shown sprite keeps its texture.
  std::vector<const Object*> work;
  for (const auto& [o, _] : used) work.push_back(o);
  while (!work.empty()) {
    const Object* o = work.back();
    work.pop_back();
    Json j = WriteJsonObject(o->type(), dynamic_cast<const void*>(o), [&](const Object* r) -> Json {
      // emplace succeeds only the first time an object is met, so references that form a circle do
      // not loop forever.
      if (r && used.emplace(r, true).second) work.push_back(r);
      return nullptr;
    });
    (void)j;
  }
  std::size_t freed = 0;
  auto& s = S();
  for (auto& o : s.owned) {
    if (!o || used.count(o.get()) || dynamic_cast<DataAsset*>(o.get())) continue;  // data assets hold state
    o.reset();
    ++freed;
  }
  std::erase_if(s.owned, [](const auto& p) { return !p; });
  return freed;
}

void Assets::Clear() {
  auto& s = S();
  // Templates go before the scene they were built with. The index, parsed documents and loaders
  // are kept, so the next Load needs no new scan.
  s.templates.clear();
  s.templateHolder.reset();
  s.byName.clear();
  s.byFile.clear();
  s.owned.clear();
}

}  // namespace engine
