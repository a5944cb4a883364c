// Type descriptors: what the reflection layer knows about every C++ type that appears in a
// reflected field, property or parameter. One descriptor per C++ type, made on first use by
// TypeOf<T>(). Classes (records and engine objects) and enumerations carry their registered
// TypeInfo / EnumInfo, found by C++ type when first needed (registration may come later).
//
// The operations work on untyped storage (void*) so that the scene loader, the save
// serializer and the call-by-name code can walk any value without templates of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Object;
class TypeInfo;
class EnumInfo;
class EventList;

enum class TypeKind {
  Void,
  Bool,
  Int32,
  Int64,
  Float,
  Double,
  String,
  Enum,
  Record,     // a reflected class held by value
  SharedPtr,  // std::shared_ptr<reflected class>, may point at a derived class
  ObjectRef,  // Handle<T> or T* to an engine object (component, scene object, asset)
  List,       // std::vector<E>
  Map,        // string-keyed map (std::map, or the insertion-ordered map)
  Json,       // nlohmann::ordered_json
  Events,     // an editor-bound event list
};

const char* TypeKindName(TypeKind kind);

class TypeDesc {
 public:
  TypeKind kind = TypeKind::Void;
  std::string name;  // fallback name; use DisplayName()
  std::type_index cpp = typeid(void);
  // Record, SharedPtr, ObjectRef, Enum: the C++ type of the class or enumeration.
  std::type_index classCpp = typeid(void);

  // "bool", "int", "float", "string", a class's or enumeration's full registered name, ...
  std::string DisplayName() const;

  // Record, SharedPtr, ObjectRef: the class's registered info (nullptr if never registered).
  const TypeInfo* Class() const;
  // Enum: its registered enumerators.
  const EnumInfo* Enum() const;
  // List, Map, SharedPtr: the element / pointee descriptor.
  const TypeDesc* element = nullptr;
  // Map: true when the map keeps insertion order.
  bool ordered = false;

  // Every kind but Void: a default-constructed value, and copy of one into another.
  std::function<std::shared_ptr<void>()> makeDefault;
  std::function<void(void* dst, const void* src)> copy;

  // Enum: read and write the underlying number.
  std::function<std::int64_t(const void*)> enumGet;
  std::function<void(void*, std::int64_t)> enumSet;

  // List.
  std::function<std::size_t(const void*)> listSize;
  std::function<void*(void*, std::size_t)> listAt;
  std::function<void*(void*)> listAppend;  // appends a default element, returns it
  std::function<void(void*)> listClear;

  // Map (string keys).
  std::function<std::size_t(const void*)> mapSize;
  std::function<void(void*, const std::function<void(const std::string&, void*)>&)> mapForEach;
  std::function<void*(void*, const std::string&)> mapInsert;  // existing or new default element
  std::function<void(void*)> mapClear;

  // SharedPtr: the held pointer (most-derived address and its class), and replacing it with
  // a pointer to an object of class `cls` (upcast to the declared class happens here).
  std::function<void*(const void*, const TypeInfo**)> ptrGet;
  std::function<void(void*, std::shared_ptr<void>, const TypeInfo*)> ptrSet;
  std::function<std::shared_ptr<void>(const void*)> ptrShared;  // the shared_ptr as void

  // ObjectRef.
  std::function<Object*(const void*)> refGet;
  std::function<bool(void*, Object*)> refSet;  // false when the object is not of the class

 private:
  mutable const TypeInfo* cls_ = nullptr;
  mutable const EnumInfo* enum_ = nullptr;
  template <class T>
  friend struct DescMaker;
};

template <class T>
const TypeDesc& TypeOf();

// An insertion-ordered string-keyed map (saved forms that keep member order).
template <class V>
class OrderedMap {
 public:
  using value_type = std::pair<std::string, V>;
  using mapped_type = V;
  V& operator[](const std::string& key) {
    for (auto& e : entries_)
      if (e.first == key) return e.second;
    entries_.emplace_back(key, V{});
    return entries_.back().second;
  }
  V* find(std::string_view key) {
    for (auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  const V* find(std::string_view key) const {
    for (auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  bool erase(std::string_view key) {
    return std::erase_if(entries_, [&](const value_type& e) { return e.first == key; }) > 0;
  }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

 private:
  std::vector<value_type> entries_;
};

}  // namespace engine

#include "engine/reflect/type_desc_impl.h"
