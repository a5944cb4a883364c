/*
 * Turns scene and template JSON into trees of game objects in two phases. Build creates objects,
 * components and parent links and records in a Node which JSON belongs to which object; Fill then
 * walks the nodes and sets values, when every object a path may name exists. LoadText adds the
 * built roots to the scene between the phases and refreshes them at the end, while BuildTemplate
 * returns its tree without refreshing it. Nodes point into the parsed JSON, so the document and
 * the builder must outlive them. Errors surface as SceneError with the file and the place in it.
 */
#include "engine/assets/scene_loader.h"

#include <fstream>
#include <sstream>
#include <unordered_set>

#include "engine/assets/assets.h"
#include "engine/assets/json_fields.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"

namespace engine {

// The message for what() is put together first, because the base class is initialised before the
// members; only then are the three strings moved away.
SceneError::SceneError(std::string file, std::string where, std::string what)
    : std::runtime_error(file + ": " + where + ": " + what), file_(std::move(file)), where_(std::move(where)),
      reason_(std::move(what)) {}

namespace {

std::string LineColumn(const std::string& text, std::size_t byte) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Binary mode keeps line ends as they are, so byte offsets from the parser match the text that
// LineColumn counts through. `out` is not touched when the file cannot be opened.
bool ReadFile(const std::filesystem::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Build refuses an entry with a member outside this set, so a new member has to be added here as
// well as handled in Build or Fill.
const std::unordered_set<std::string> kObjectKeys = {"name",     "active",   "layer",    "tag", "transform",
                                                     "components", "children", "template", "set", "$comment"};

}  // namespace

// Builds object trees from scene-file JSON. Friend of GameObject and Component: it puts
// objects together without waking them, then wakes the finished tree in one go.
class SceneFileBuilder {
 public:
  SceneFileBuilder(Scene& scene, std::string file, const Json* sceneTemplates, bool prefab)
      : scene_(scene), file_(std::move(file)), templates_(sceneTemplates), prefab_(prefab) {}

  // Pairs a created object with the JSON it came from, so that Fill need not search for either.
  // All pointers are borrowed: the GameObject tree owns the objects and components, the document
  // or packaged_ owns the JSON.
  struct Node {
    GameObject* obj = nullptr;
    const Json* body = nullptr;  // the object's own entry (for a template use: the template body)
    const Json* use = nullptr;   // the template use with its overrides, if any
    std::string where;
    GameObject* base = nullptr;  // root of the template instance it belongs to (relative paths)
    std::vector<Component*> components;  // parallel to body["components"]
    std::vector<Node> children;
  };

  [[noreturn]] void Fail(const std::string& where, const std::string& what) const { throw SceneError(file_, where, what); }

  // Phase 1: objects and components, no fields, no waking.
  std::unique_ptr<GameObject> Build(const Json& entry, const std::string& where, GameObject* base, Node& node,
                                    std::vector<std::string>& templateStack) {
    if (!entry.is_object()) Fail(where, "an object entry must be a JSON object");
    for (auto it = entry.begin(); it != entry.end(); ++it)
      if (!kObjectKeys.count(it.key())) Fail(where + "/" + it.key(), "unknown member '" + it.key() + "' of an object");
    const Json* body = &entry;
    std::string entryWhere = where;
    if (entry.contains("template")) {
      if (!entry["template"].is_string()) Fail(where + "/template", "a template is named by a string");
      std::string name = entry["template"].get<std::string>();
      // The stack holds the templates being expanded right now, from the outside in. If A contains
      // B and B contains A, the second A is found here instead of recursing without end; two uses
      // of A side by side are fine, as the first is popped before the second starts.
      for (const auto& t : templateStack)
        if (t == name) Fail(where + "/template", "template '" + name + "' uses itself (cycle)");
      body = FindTemplate(name, where + "/template");
      entryWhere = "(template " + name + ")";
      node.use = &entry;
      templateStack.push_back(name);
    }
    std::string name = "GameObject";
    // The template body comes first and the use second, so a name given by the use wins.
    for (const Json* s : {body, node.use}) {
      if (s && s->contains("name")) {
        if (!(*s)["name"].is_string()) Fail(where + "/name", "a name is a string");
        name = (*s)["name"].get<std::string>();
      }
    }
    std::unique_ptr<GameObject> o(new GameObject(scene_, name));
    o->isPrefab_ = prefab_;
    node.obj = o.get();
    node.body = body;
    node.where = entryWhere;
    // Relative paths resolve from the root of the template instance they belong to; the
    // root of a packaged template is such a root itself.
    if (prefab_ && !base) base = o.get();
    // A template use is its own base and other objects share the base around them. In a scene
    // file, outside any template, the base is null, which makes FindPath search from the top of
    // the scene.
    node.base = node.use ? o.get() : base;

    // Transform class: "transform": {"type": ...}; the instance may not change it.
    const TypeInfo* transformType = &TypeInfoOf<Transform>();
    if (body->contains("transform")) {
      const Json& t = (*body)["transform"];
      if (!t.is_object()) Fail(entryWhere + "/transform", "a transform is an object");
      if (t.contains("type")) transformType = ComponentType(t["type"], entryWhere + "/transform/type");
      if (!transformType->IsA(TypeInfoOf<Transform>()))
        Fail(entryWhere + "/transform/type", transformType->name + " is not a transform class");
    }
    // create returns an untyped pointer to the new object, so CastTo has to find its Transform
    // part before the static_cast is valid. The game object takes ownership.
    o->SetTransform(std::unique_ptr<Transform>(
        static_cast<Transform*>(transformType->CastTo(transformType->create(), TypeInfoOf<Transform>()))));

    if (body->contains("components")) {
      const Json& comps = (*body)["components"];
      if (!comps.is_array()) Fail(entryWhere + "/components", "components are an array");
      for (std::size_t i = 0; i < comps.size(); ++i) {
        const std::string at = entryWhere + "/components/" + std::to_string(i);
        if (!comps[i].is_object() || !comps[i].contains("type")) Fail(at, "a component needs a \"type\"");
        const TypeInfo* type = ComponentType(comps[i]["type"], at + "/type");
        if (type->IsA(TypeInfoOf<Transform>())) Fail(at + "/type", "the transform goes in \"transform\", not in components");
        auto* c = static_cast<Component*>(type->CastTo(type->create(), TypeInfoOf<Component>()));
        c->owner_ = o.get();
        o->components_.emplace_back(c);
        // One entry is added for each JSON component, in the same order; Fill relies on equal
        // indexes.
        node.components.push_back(c);
      }
    }
    GameObject* childBase = node.use ? o.get() : base;
    auto addChildren = [&](const Json& list, const std::string& at) {
      if (!list.is_array()) Fail(at, "children are an array");
      for (std::size_t i = 0; i < list.size(); ++i) {
        // Adding a sibling may move the nodes already in the vector, so the reference from back()
        // is good just for this one Build call.
        node.children.emplace_back();
        auto child = Build(list[i], at + "/" + std::to_string(i), childBase, node.children.back(), templateStack);
        child->parent_ = o.get();
        o->children_.push_back(std::move(child));
      }
    };
    if (body->contains("children")) addChildren((*body)["children"], entryWhere + "/children");
    if (node.use) {
      // Popped before the instance's own children are built: they are not part of the template's
      // body, so such a child may use the same template again without counting as a cycle.
      templateStack.pop_back();
      // Children added by the instance resolve paths like the rest of the file, not the template.
      if (node.use->contains("children")) {
        const Json& list = (*node.use)["children"];
        if (!list.is_array()) Fail(where + "/children", "children are an array");
        for (std::size_t i = 0; i < list.size(); ++i) {
          node.children.emplace_back();
          auto child = Build(list[i], where + "/children/" + std::to_string(i), base, node.children.back(), templateStack);
          child->parent_ = o.get();
          o->children_.push_back(std::move(child));
        }
      }
      if (node.use->contains("components")) Fail(where + "/components", "a template use cannot add components; use a child");
    }
    return o;
  }

  // Phase 2: flags, transforms, fields, overrides.
  void Fill(Node& node) {
    // Needs the complete tree from Build. The order decides who wins: the object's own values,
    // then its children, then the overrides of a template use. With nested templates the inner use
    // is finished before the outer one applies its overrides, so the outermost has the last word.
    // A reference may lead to an object that has not been filled yet.
    GameObject& o = *node.obj;
    const Json& body = *node.body;
    RefResolver refs = Resolver(node.use ? node.obj : node.base);
    // The use is read after the body: "active" false in the template and true in the use ends as
    // true.
    for (const Json* s : {&body, node.use}) {
      if (!s) continue;
      const std::string at = s == node.use ? "(template use)" : node.where;
      if (s->contains("active")) {
        if (!(*s)["active"].is_boolean()) Fail(at + "/active", "active is true or false");
        o.activeSelf_ = (*s)["active"].get<bool>();
      }
      if (s->contains("layer")) {
        if (!(*s)["layer"].is_number_integer()) Fail(at + "/layer", "a layer is a whole number");
        o.layer = (*s)["layer"].get<int>();
      }
      if (s->contains("tag")) {
        if (!(*s)["tag"].is_string()) Fail(at + "/tag", "a tag is a string");
        o.tag = (*s)["tag"].get<std::string>();
      }
    }
    auto setTransform = [&](const Json& t, const std::string& at, const RefResolver& r) {
      for (auto it = t.begin(); it != t.end(); ++it) {
        if (it.key() == "type") continue;
        Set(o.transform(), it.key(), it.value(), at + "/" + it.key(), r);
      }
    };
    if (body.contains("transform")) setTransform(body["transform"], node.where + "/transform", refs);
    if (body.contains("components")) {
      const Json& comps = body["components"];
      for (std::size_t i = 0; i < comps.size(); ++i) {
        Component& c = *node.components[i];
        const std::string at = node.where + "/components/" + std::to_string(i);
        for (auto it = comps[i].begin(); it != comps[i].end(); ++it) {
          if (it.key() == "type" || it.key() == "$comment") continue;
          if (it.key() == "enabled") {
            if (!it.value().is_boolean()) Fail(at + "/enabled", "enabled is true or false");
            c.enabled_ = it.value().get<bool>();
            continue;
          }
          Set(c, it.key(), it.value(), at + "/" + it.key(), refs);
        }
      }
    }
    // Children are filled before the overrides below, because "set" can reach into them and would
    // otherwise be overwritten by the template's values.
    for (auto& child : node.children) Fill(child);
    if (node.use) {
      // Overrides resolve references like the file around the use.
      RefResolver outer = Resolver(node.base);
      if (node.use->contains("transform")) {
        const Json& t = (*node.use)["transform"];
        if (!t.is_object()) Fail("(template use)/transform", "a transform is an object");
        if (t.contains("type")) Fail("(template use)/transform/type", "a template use cannot change the transform class");
        setTransform(t, "(template use)/transform", outer);
      }
      if (node.use->contains("set")) ApplySet((*node.use)["set"], o, outer);
    }
  }

  // "set": {"Child/Path:Component.field": value, "Component.field": value}
  void ApplySet(const Json& set, GameObject& root, const RefResolver& refs) {
    if (!set.is_object()) Fail("(template use)/set", "set is an object of \"[path:]Component.field\": value");
    // The key "Panel/Title:Label.text" splits at the first colon into the path "Panel/Title" and
    // "Label.text", then at the last dot into type "Label" and field "text". Without a colon the
    // instance's root is the target.
    for (auto it = set.begin(); it != set.end(); ++it) {
      const std::string& key = it.key();
      const std::string at = "(template use)/set/" + key;
      std::string path, rest = key;
      if (auto colon = key.find(':'); colon != std::string::npos) {
        path = key.substr(0, colon);
        rest = key.substr(colon + 1);
      }
      // Type names have dots of their own ("Loom.Rewards.IfAchievementUnlocked"); field names do not.
      auto dot = rest.rfind('.');
      if (dot == std::string::npos) Fail(at, "expected Component.field");
      GameObject* target = path.empty() ? &root : root.Find(path);
      if (!target) Fail(at, "no object '" + path + "' in the template");
      const TypeInfo* type = TypeRegistry::Get().Find(rest.substr(0, dot));
      if (!type) Fail(at, "unknown type '" + rest.substr(0, dot) + "'");
      Component* c = target->GetComponent(*type);
      if (!c) Fail(at, target->name() + " has no " + type->name);
      Set(*c, rest.substr(dot + 1), it.value(), at, refs);
    }
  }

  // ReadJsonMember needs the most-derived address, which dynamic_cast to void* gives; a plain
  // conversion could point at the Object part instead. A SceneError comes from a reference
  // resolved inside and already names file and place, so it passes through unchanged rather than
  // being wrapped a second time by the last handler. Other exceptions, such as one thrown by a
  // setter, get the member's place added.
  void Set(Object& target, const std::string& member, const Json& value, const std::string& at, const RefResolver& refs) {
    try {
      ReadJsonMember(target.type(), dynamic_cast<void*>(&target), member, value, at, refs);
    } catch (const JsonFieldError& e) {
      Fail(e.where(), e.what());
    } catch (const SceneError&) {
      throw;
    } catch (const std::exception& e) {
      Fail(at, e.what());
    }
  }

  RefResolver Resolver(GameObject* base) {
    // Captures the builder itself, so the resolver must not be kept after the builder is gone.
    return [this, base](const Json& ref, const TypeInfo* want, const std::string& where) -> Object* {
      return Resolve(ref, want, where, base);
    };
  }

  // Never returns null: whatever cannot be found ends in Fail. When both "object" and "component"
  // are given, "object" is used.
  Object* Resolve(const Json& ref, const TypeInfo* want, const std::string& where, GameObject* base) {
    if (!ref.is_object() || ref.size() == 0)
      Fail(where, "a reference is {\"object\": path}, {\"component\": path, \"type\": T}, {\"asset\": name} or {\"template\": name}");
    auto str = [&](const char* key) -> std::string {
      if (!ref[key].is_string()) Fail(where + "/" + key, std::string(key) + " is a string");
      return ref[key].get<std::string>();
    };
    for (auto it = ref.begin(); it != ref.end(); ++it)
      if (it.key() != "object" && it.key() != "component" && it.key() != "asset" && it.key() != "template" && it.key() != "type")
        Fail(where + "/" + it.key(), "unknown member '" + it.key() + "' of a reference");
    if (ref.contains("object") || ref.contains("component")) {
      std::string path = str(ref.contains("object") ? "object" : "component");
      GameObject* o = FindPath(path, base);
      if (!o) Fail(where, "no object at path '" + path + "'");
      if (ref.contains("object")) {
        if (want && !o->type().IsA(*want) && !want->isComponent) Fail(where, "'" + path + "' is an object, not a " + want->name);
        if (want && want->isComponent) {
          // A component wanted but an object named: take its first component of that class.
          if (Component* c = o->GetComponent(*want)) return c;
          Fail(where, "'" + path + "' has no " + want->name);
        }
        return o;
      }
      // An explicit "type" replaces the wanted class and is not compared with it here; for an
      // object field, refSet in ReadJsonValue rejects a component that does not fit.
      const TypeInfo* type = want;
      if (ref.contains("type")) type = ComponentType(ref["type"], where + "/type");
      if (!type || !type->isComponent) Fail(where, "say the component's \"type\"");
      Component* c = o->GetComponent(*type);
      if (!c) Fail(where, "'" + path + "' has no " + type->name);
      return c;
    }
    if (ref.contains("asset")) {
      std::string name = str("asset");
      const TypeInfo* type = want;
      if (ref.contains("type")) {
        type = ref["type"].is_string() ? TypeRegistry::Get().Find(ref["type"].get<std::string>()) : nullptr;
        if (!type) Fail(where + "/type", "unknown type " + ref["type"].dump());
      }
      if (!type) Fail(where, "say the asset's \"type\"");
      Object* a = Assets::Load(*type, name);
      if (!a) Fail(where, "no " + type->name + " asset named '" + name + "'");
      return a;
    }
    if (ref.contains("template")) {
      std::string name = str("template");
      GameObject* t = Assets::LoadTemplate(name);
      if (!t) Fail(where, "no template named '" + name + "'");
      return t;
    }
    Fail(where, "empty reference");
  }

  // An empty path or "." means the base itself. A leading slash, or having no base, searches from
  // the top: the whole scene, or in a packaged template its root, whose name must then come first
  // in the path. So "/Panel/Row" finds Row in a template whose root is Panel, while "Row" is
  // looked up below the base. Null means nothing was found.
  GameObject* FindPath(const std::string& path, GameObject* base) {
    if (path.empty() || path == ".") return base;
    if (path[0] == '/' || !base) {
      std::string p = path[0] == '/' ? path.substr(1) : path;
      if (prefab_) return prefabRoot_ ? (p == prefabRoot_->name() ? prefabRoot_ : FindUnder(prefabRoot_, p)) : nullptr;
      return scene_.Find(p);
    }
    return base->Find(path);
  }

  // For a root named "Panel", "Panel/Row/Icon" goes on as "Row/Icon" and "Panel" alone gives the
  // root. Another first name gives null.
  static GameObject* FindUnder(GameObject* root, const std::string& path) {
    auto slash = path.find('/');
    if (path.substr(0, slash) != root->name()) return nullptr;
    return slash == std::string::npos ? root : root->Find(path.substr(slash + 1));
  }

  // Never returns null, and the result is a component class that can be created, so callers use
  // create without checking.
  const TypeInfo* ComponentType(const Json& name, const std::string& where) {
    if (!name.is_string()) Fail(where, "a type is named by a string");
    const std::string n = name.get<std::string>();
    const TypeInfo* t = TypeRegistry::Get().Find(n);
    if (!t) {
      if (TypeRegistry::Get().IsAmbiguous(n)) Fail(where, "type name '" + n + "' is ambiguous: use its full name");
      Fail(where, "unknown type '" + n + "'");
    }
    if (!t->isComponent) Fail(where, "'" + n + "' is not a component type");
    if (!t->create) Fail(where, "'" + n + "' is abstract");
    return t;
  }

  // Templates of the scene file hide packaged ones of the same name. A packaged file is parsed on
  // first use and kept, so later uses in the same builder share one document.
  const Json* FindTemplate(const std::string& name, const std::string& where) {
    if (templates_ && templates_->contains(name)) return &(*templates_)[name];
    auto it = packaged_.find(name);
    if (it != packaged_.end()) return &it->second;
    std::string text;
    auto file = Assets::Root() / "templates" / (name + ".json");
    if (!ReadFile(file, text)) Fail(where, "no template named '" + name + "'");
    try {
      return &packaged_.emplace(name, Json::parse(text)).first->second;
    } catch (const Json::parse_error& e) {
      Fail(where, "template " + file.string() + " is not valid JSON: " + LineColumn(text, e.byte) + ": " + e.what());
    }
  }

  // Call this between Build and Fill; until then a path from the top of a packaged template finds
  // nothing.
  void SetPrefabRoot(GameObject* r) { prefabRoot_ = r; }

 private:
  Scene& scene_;
  std::string file_;
  const Json* templates_;
  bool prefab_;
  GameObject* prefabRoot_ = nullptr;
  // Nodes keep pointers to these documents while more are added. A std::map leaves its elements in
  // place on insertion; a container that moves them would break those pointers.
  std::map<std::string, Json> packaged_;
};

// "Shop" becomes scenes/Shop.json under the asset root, while a name that already ends in ".json"
// is taken as a path and used unchanged.
std::filesystem::path SceneLoader::Resolve(std::string_view nameOrPath) {
  std::filesystem::path p(nameOrPath);
  if (p.extension() == ".json") return p;
  return Assets::Root() / "scenes" / (std::string(nameOrPath) + ".json");
}

void SceneLoader::Load(Scene& scene, std::string_view nameOrPath) {
  auto file = Resolve(nameOrPath);
  std::string text;
  if (!ReadFile(file, text)) throw SceneError(file.string(), "", "cannot read the scene file");
  LoadText(scene, text, file.string());
}

// The new roots are held locally until all of them are built, so a syntax error or a bad entry
// found by Build is thrown before any is added to the scene.
void SceneLoader::LoadText(Scene& scene, const std::string& text, const std::string& file) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw SceneError(file, LineColumn(text, e.byte), std::string("not valid JSON: ") + e.what());
  }
  if (!doc.is_object()) throw SceneError(file, "", "a scene file is a JSON object with \"objects\"");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects" && it.key() != "templates" && it.key() != "$comment")
      throw SceneError(file, "/" + it.key(), "unknown member '" + it.key() + "' of a scene");
  const Json* templates = doc.contains("templates") ? &doc["templates"] : nullptr;
  if (templates && !templates->is_object()) throw SceneError(file, "/templates", "templates are an object of name: object");
  if (!doc.contains("objects") || !doc["objects"].is_array()) throw SceneError(file, "/objects", "\"objects\" must be an array");

  ScopedScene use(scene);
  SceneFileBuilder b(scene, file, templates, false);
  const Json& objects = doc["objects"];
  std::vector<SceneFileBuilder::Node> nodes(objects.size());
  std::vector<std::unique_ptr<GameObject>> roots;
  std::vector<std::string> stack;
  for (std::size_t i = 0; i < objects.size(); ++i)
    roots.push_back(b.Build(objects[i], "/objects/" + std::to_string(i), nullptr, nodes[i], stack));
  // The scene may already have roots; this index marks where the new ones begin, so that a failed
  // load takes out no others.
  const std::size_t firstNew = scene.rootCount();
  std::vector<GameObject*> added;
  for (auto& r : roots) {
    added.push_back(r.get());
    scene.AddRoot(std::move(r));
  }
  // Filling comes after AddRoot because paths from the top are looked up in the scene: the first
  // object may refer to the last. On failure the roots are taken out from the end, which keeps the
  // remaining indexes valid while the list shrinks.
  try {
    for (auto& n : nodes) b.Fill(n);
  } catch (...) {
    // Leave the scene as it was: take the half-made roots out again, without waking them.
    for (std::size_t i = scene.rootCount(); i > firstNew; --i) scene.TakeRoot(scene.root(i - 1));
    throw;
  }
  // Refreshed only after every node is filled, so code that runs on waking finds all new roots
  // with their values set.
  for (GameObject* r : added) scene.RefreshTree(*r);
}

// The caller owns the returned tree, which is neither added to the holder scene nor refreshed. The
// whole document is one object entry, so places in errors start at its top.
std::unique_ptr<GameObject> SceneLoader::BuildTemplate(Scene& holder, const std::filesystem::path& file) {
  std::string text;
  if (!ReadFile(file, text)) throw SceneError(file.string(), "", "cannot read the template file");
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw SceneError(file.string(), LineColumn(text, e.byte), std::string("not valid JSON: ") + e.what());
  }
  SceneFileBuilder b(holder, file.string(), nullptr, true);
  SceneFileBuilder::Node node;
  // Starting with the file's own name makes a template that uses itself fail at once: Row.json
  // begins with "Row" on the stack.
  std::vector<std::string> stack{file.stem().string()};
  auto root = b.Build(doc, "", nullptr, node, stack);
  // Paths inside a packaged template are relative to its root.
  node.base = root.get();
  b.SetPrefabRoot(root.get());
  b.Fill(node);
  return root;
}

// Returns one message for each file that fails, and an empty list if all load. Each file gets its
// own scene and its own try block, so one failure does not hide the next. Scenes go through the
// full Load, refresh included, so waking code runs here too.
std::vector<std::string> SceneLoader::ValidateAll() {
  std::vector<std::string> failures;
  for (const char* folder : {"scenes", "templates"}) {
    auto dir = Assets::Root() / folder;
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      if (entry.path().extension() != ".json") continue;
      try {
        Scene scratch("validate");
        ScopedScene use(scratch);
        if (std::string(folder) == "scenes") Load(scratch, entry.path().string());
        else BuildTemplate(scratch, entry.path());
      } catch (const std::exception& e) {
        failures.push_back(e.what());
      }
    }
  }
  return failures;
}

}  // namespace engine
