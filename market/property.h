// Item properties: key/value pairs that describe a definition (shared by all its instances)
// or one unique instance (its own values, which shadow the definition's).
//
// MKT_PropertyValue is the value cell of a property: a kind and one constant per kind, with
// typed setters that switch the kind. It stands in for the variables module's reference type
// until that lands; the member names follow it so that data files keep working.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/reflect/type_builder.h"

namespace Loom::MKT {

enum class MKT_PropertyKind { FLOAT = 0, STRING = 1, COLOR = 2, VECTOR3 = 3, BOOLEAN = 4 };

struct MKT_PropertyValue {
  MKT_PropertyKind type = MKT_PropertyKind::STRING;
  std::string stringValue;
  float floatValue = -1;
  engine::Color colorValue{0, 0, 0, 1};
  engine::Vector3 vector3Value;
  bool boolValue = false;
  // Whether a boolean cell exists; a value of kind BOOLEAN always has one.
  bool hasBoolean = false;

  bool HasBoolean() const { return hasBoolean || type == MKT_PropertyKind::BOOLEAN; }

  void SetFloat(float v) { floatValue = v; type = MKT_PropertyKind::FLOAT; }
  void SetString(std::string v) { stringValue = std::move(v); type = MKT_PropertyKind::STRING; }
  void SetBool(bool v) { boolValue = v; hasBoolean = true; type = MKT_PropertyKind::BOOLEAN; }
  void SetColor(engine::Color v) { colorValue = v; type = MKT_PropertyKind::COLOR; }
  void SetVector3(engine::Vector3 v) { vector3Value = v; type = MKT_PropertyKind::VECTOR3; }

  static void Reflect(engine::TypeBuilder<MKT_PropertyValue>& t);
};

struct MKT_Property {
  std::string key = "<key>";
  MKT_PropertyValue value;

  static void Reflect(engine::TypeBuilder<MKT_Property>& t);
};

using PropertyPtr = std::shared_ptr<MKT_Property>;

}  // namespace Loom::MKT
