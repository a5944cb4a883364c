// BulletWall: a condition gate among the reactors of an event object. It reads a bool from
// a member of any object in the scene (a bool field, a bool property, or a bool-returning
// operation called with the stored `parameters`) and, when the condition says so, answers
// false so the reactors after it on the same object do not run.
//
// Members are named by their display names, the ones the editor lists: a field or property
// by its name, an operation as "Name ( T1 , T2 )" with the reflection's full type names
// ("IsOpen (  )" without parameters). A missing object or member reads as false.
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "events/explosive.h"
#include "events/paramater_saver.h"

namespace engine {
struct FieldInfo;
struct PropertyInfo;
struct MethodInfo;
class TypeInfo;
}  // namespace engine

namespace Loom::GMES {

enum class BlockWhen { IS = 0, IS_NOT = 1 };

// A member found by display name, with the class that declares it.
struct BulletWallMember {
  const engine::FieldInfo* field = nullptr;
  const engine::PropertyInfo* property = nullptr;
  const engine::MethodInfo* method = nullptr;
  const engine::TypeInfo* owner = nullptr;
};

class BulletWall : public Explosive {
  DRESSUP_COMPONENT(BulletWall, Explosive)

 public:
  engine::Handle<engine::Object> component;
  std::int32_t component_id = 0;  // the editor's choice in its list; not used when playing
  std::string member;
  std::vector<ParamaterSaver> parameters;
  std::int32_t paramater_count = 10;  // editor setting
  BlockWhen blockWhen = BlockWhen::IS_NOT;

  bool isNot() const { return blockWhen == BlockWhen::IS_NOT; }
  bool value() const;  // the condition
  bool blocks() const { return value() != isNot(); }

  // True (let the later reactors run) unless the gate blocks.
  bool Fire(const std::string& bullet) override;

  static std::optional<BulletWallMember> GetMemberInfo(const engine::Object* component, const std::string& member);
  static std::vector<std::string> GetBools(const engine::TypeInfo& type);

  void Awake() override;
  static void Reflect(engine::TypeBuilder<BulletWall>& t);
};

}  // namespace Loom::GMES
