// A dynamic value, for calls by name (event lists, messages, scripts, condition gates).
//
// Kinds: none, bool, int, float, string, engine object (held weakly: a destroyed object reads
// as none) and boxed (any other reflected value, shared). Conversions to a parameter type
// go through FromValue<T> in convert.h, which says why when a value does not fit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/handle.h"

namespace engine {

class TypeDesc;

enum class ValueKind { None, Bool, Int, Float, String, Object, Boxed };

const char* ValueKindName(ValueKind kind);

struct Boxed {
  const TypeDesc* type = nullptr;
  std::shared_ptr<void> data;  // points at a value of exactly `type`
};

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(std::int64_t{i}) {}
  Value(std::int64_t i) : v_(i) {}
  Value(float f) : v_(double{f}) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(Object* o) : v_(Handle<Object>(o)) {}
  Value(Handle<Object> h) : v_(h) {}
  Value(Boxed b) : v_(std::move(b)) {}

  ValueKind kind() const;
  bool IsNone() const { return kind() == ValueKind::None; }

  bool AsBool() const { return std::get<bool>(v_); }
  std::int64_t AsInt() const { return std::get<std::int64_t>(v_); }
  double AsFloat() const { return std::get<double>(v_); }
  const std::string& AsString() const { return std::get<std::string>(v_); }
  Object* AsObject() const;
  const Boxed& AsBoxed() const { return std::get<Boxed>(v_); }

  // A short readable form for log lines and script dumps.
  std::string ToString() const;

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Handle<Object>, Boxed> v_;
};

}  // namespace engine
