/*
 * Registers the core object types and the value types of math.h under "engine." names. Object
 * types get a name and, for GameObject and Component, a flag that marks their kind; value types
 * also list their fields through member pointers. A static flag makes every call after the first
 * return at once.
 */
#include "engine/core/register_types.h"

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene_switch.h"
#include "engine/core/transform.h"

namespace engine {

void RegisterCoreTypes() {
  static bool done = false;
  if (done) return;
  // Set before the registrations, so a nested call would return here instead of registering twice.
  done = true;
  Register<Object>("engine.Object");
  Register<GameObject>("engine.GameObject").isGameObject = true;
  Register<Component>("engine.Component").isComponent = true;
  Register<Transform>("engine.Transform");
  Register<SceneSwitch>("engine.SceneSwitch");

  TypeBuilder<Vector2>(Register<Vector2>("engine.Vector2")).Field("x", &Vector2::x).Field("y", &Vector2::y);
  TypeBuilder<Vector3>(Register<Vector3>("engine.Vector3"))
      .Field("x", &Vector3::x).Field("y", &Vector3::y).Field("z", &Vector3::z);
  TypeBuilder<Vector2Int>(Register<Vector2Int>("engine.Vector2Int")).Field("x", &Vector2Int::x).Field("y", &Vector2Int::y);
  TypeBuilder<Vector3Int>(Register<Vector3Int>("engine.Vector3Int"))
      .Field("x", &Vector3Int::x).Field("y", &Vector3Int::y).Field("z", &Vector3Int::z);
  TypeBuilder<Color>(Register<Color>("engine.Color"))
      .Field("r", &Color::r).Field("g", &Color::g).Field("b", &Color::b).Field("a", &Color::a);
  TypeBuilder<Rect>(Register<Rect>("engine.Rect"))
      .Field("x", &Rect::x).Field("y", &Rect::y).Field("width", &Rect::width).Field("height", &Rect::height);
}

}  // namespace engine
