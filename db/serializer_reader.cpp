// Reading half of DatabaseSerializer: RapidJSON's SAX reader (iterative, so it never recurses
// on the input) feeds a handler that keeps its own stack of open containers and writes each
// value straight into the object being built. No document tree is built.
//
// Numbers reach the handler as their text and are converted with std::from_chars: RapidJSON
// 1.1.0's own conversion misbehaves on inputs such as "0e62" (undefined behaviour) and
// refuses exact values such as "0e400" ("Number too big").
#include "db/json_stack.h"  // before the other RapidJSON headers

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "db/database_serializer.h"
#include "db/serializer_plan.h"
#include "engine/assets/data_asset.h"

namespace Loom::DB {

namespace {

using detail::ClassPlan;
using detail::MemberPlan;
using engine::TypeDesc;
using engine::TypeInfo;
using engine::TypeKind;
using Json = nlohmann::ordered_json;

// Numbers-as-strings makes RawNumber the reader's entry point for numerals, including the bare
// words NaN and Infinity. The typed number callbacks remain because the handler interface asks for
// them, and RawNumber itself forwards to Uint64 and Double.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag | rapidjson::kParseNumbersAsStringsFlag;

// Data assets rebuilt behind an asset link (a weak handle or raw pointer) need an owner;
// like any asset created at run time they live until the process ends.
void KeepAlive(std::shared_ptr<void> asset) {
  // The vector is allocated once and never deleted, so the kept assets are not destroyed during
  // static teardown, when other globals they use may already be gone. The mutex covers loads
  // running on different threads.
  static std::mutex mutex;
  static auto* kept = new std::vector<std::shared_ptr<void>>;
  std::lock_guard lock(mutex);
  kept->push_back(std::move(asset));
}

// Inserting into the common map types directly, with the end as hint: saved maps come in key
// order, so each insert is constant time instead of a search through the generic hook.
using MapInsertFn = void* (*)(void* map, const std::string& key);
// The hint affects speed, not the result: a key that does not sort last costs an ordinary search.
// A repeated key returns the existing element, which the next value then overwrites. Map nodes do
// not move, so the returned address stays valid while the value is read.
template <class M>
void* InsertAtEnd(void* p, const std::string& key) {
  auto& m = *static_cast<M*>(p);
  return &m.emplace_hint(m.end(), std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple())
              ->second;
}
// Compares the exact C++ type, because the chosen function casts the untyped map pointer to that
// type without a check. A map type that is not listed gives null, and OnKey then goes through the
// descriptor's own insert hook.
MapInsertFn FastMapInsert(const TypeDesc& d) {
  using engine::OrderedMap;
  const std::type_index t = d.cpp;
  if (t == typeid(std::map<std::string, std::string>)) return &InsertAtEnd<std::map<std::string, std::string>>;
  if (t == typeid(std::map<std::string, float>)) return &InsertAtEnd<std::map<std::string, float>>;
  if (t == typeid(std::map<std::string, std::int32_t>)) return &InsertAtEnd<std::map<std::string, std::int32_t>>;
  if (t == typeid(std::map<std::string, bool>)) return &InsertAtEnd<std::map<std::string, bool>>;
  if (t == typeid(std::map<std::string, std::vector<std::int32_t>>))
    return &InsertAtEnd<std::map<std::string, std::vector<std::int32_t>>>;
  return nullptr;
}

// A typed destination. The Store methods cast ptr according to desc without checking, so the two
// must always be set as a pair.
struct Slot {
  const TypeDesc* desc = nullptr;
  void* ptr = nullptr;
};

// One open container on the handler's stack; kind decides which group of fields has meaning.
// Reading {"a":[1]} into a record stacks Root, Object and List by the time the 1 arrives.
struct Frame {
  // Skip and JsonValue stand for a whole subtree in a single frame: Skip counts its nesting,
  // JsonValue keeps a stack of its own. The other kinds take one frame per container.
  enum Kind : std::uint8_t { Root, Object, List, Map, Skip, JsonValue };
  // Which "$" key was read last and still waits for its value. OnKey sets it and MetaValue clears
  // it.
  enum Meta : std::uint8_t { NoMeta, TypeMeta, IdMeta, RefMeta };

  Kind kind = Root;
  const TypeDesc* desc = nullptr;  // the slot's type (Object, Root) or the container's (List, Map)
  void* slot = nullptr;            // where the value lives (Object, Root) or the container (List, Map)

  // Object
  const TypeInfo* declared = nullptr;
  // For a shared object this is null until "$type" names a class or Create falls back to the
  // declared one; a record held by value has it from the start.
  const TypeInfo* cls = nullptr;
  const ClassPlan* plan = nullptr;
  void* object = nullptr;        // most-derived address once created
  std::shared_ptr<void> holder;  // shared objects
  // A record stored inside its parent exists already, has no identity and cannot change class, so
  // "$" keys in it are looked up as ordinary member names.
  bool byValue = false;
  bool created = false;
  bool isRef = false;
  bool skipValue = false;
  Meta meta = NoMeta;
  std::string id;
  // Set by OnKey and cleared by ValueDone, so it is null between members. Where uses it to name
  // the member in error messages.
  const MemberPlan* member = nullptr;
  std::shared_ptr<void> temp;  // a property's value until its setter runs

  // Map
  void* mapSlot = nullptr;
  MapInsertFn mapInsert = nullptr;
  std::string mapKey;

  // Skip
  int skipDepth = 0;

  // JsonValue
  Json* jsonRoot = nullptr;
  // The path from jsonRoot to the innermost open container. New children go only into the last
  // one, so no parent grows while a child is open and these pointers stay valid.
  std::vector<Json*> jsonStack;
  std::string jsonKey;
};

// What a "$ref" needs from an object seen earlier: shared ownership, and the most-derived class
// for the kind check and the casts.
struct Shared {
  std::shared_ptr<void> holder;
  const TypeInfo* cls = nullptr;
};

// Turns parser events into writes on the target object. The top frame decides where a value goes:
// scalars pass through BeginScalar, a Store method and ValueDone, while Open pushes a frame for a
// container and Close pops it and reports the finished value to the parent. The Root frame is
// never popped before the parse ends, so frames_.back() is valid in every callback.
class LoadHandler {
 public:
  LoadHandler(const TypeDesc& desc, void* slot) {
    // Open refuses nesting beyond kMaxDepth and a level adds at most one frame, so with the root
    // the stack never outgrows this reserve. References to frames therefore survive a Push.
    frames_.reserve(DatabaseSerializer::kMaxDepth + 4);
    Frame& root = frames_.emplace_back();
    root.kind = Frame::Root;
    root.desc = &desc;
    root.slot = slot;
  }

  const std::string& error() const { return error_; }

  // --- RapidJSON SAX interface -----------------------------------------------------------
  bool Null() {
    return Guard(
        [&] {
          Slot s;
          if (!BeginScalar(s, "null")) return;
          if (s.desc) StoreNull(s);
          ValueDone();
        },
        [&](Json& j) { j = nullptr; });
  }
  bool Bool(bool b) {
    return Guard(
        [&] {
          Slot s;
          if (!BeginScalar(s, "true or false")) return;
          if (s.desc) {
            if (s.desc->kind == TypeKind::Bool)
              *static_cast<bool*>(s.ptr) = b;
            else if (s.desc->kind == TypeKind::Json)
              *static_cast<Json*>(s.ptr) = b;
            else
              Mismatch(s, b ? "true" : "false");
          }
          ValueDone();
        },
        [&](Json& j) { j = b; });
  }
  bool Int(int i) { return Integer(i); }
  bool Uint(unsigned u) { return Integer(static_cast<std::int64_t>(u)); }
  bool Int64(std::int64_t i) { return Integer(i); }
  bool Uint64(std::uint64_t u) {
    // Values up to 9223372036854775807 take the signed path with its range checks. From
    // 9223372036854775808 on, only floating-point and JSON slots can take the number, and other
    // kinds fail.
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return Integer(static_cast<std::int64_t>(u));
    return Guard(
        [&] {
          Slot s;
          if (!BeginScalar(s, "a number")) return;
          if (s.desc) {
            if (s.desc->kind == TypeKind::Float || s.desc->kind == TypeKind::Double)
              StoreReal(s, static_cast<double>(u));
            else if (s.desc->kind == TypeKind::Json)
              *static_cast<Json*>(s.ptr) = u;
            else
              Fail("number " + std::to_string(u) + " is too large" + Where());
          }
          ValueDone();
        },
        [&](Json& j) { j = u; });
  }
  bool Double(double d) {
    return Guard(
        [&] {
          Slot s;
          if (!BeginScalar(s, "a number")) return;
          if (s.desc) StoreDouble(s, d);
          ValueDone();
        },
        [&](Json& j) { j = d; });
  }
  bool RawNumber(const char* str, rapidjson::SizeType len, bool) {
    // "3" goes on as an Integer, "3.0" and "-0" as a Real, and 18446744073709551615 as an
    // Unsigned, so whole numbers do not lose digits through a double.
    const detail::Numeral n = detail::ParseNumeral(std::string_view(str, len));
    switch (n.kind) {
      case detail::Numeral::Integer:
        return Integer(n.integer);
      case detail::Numeral::Unsigned:
        return Uint64(n.unsignedValue);
      case detail::Numeral::Real:
        return Double(n.real);
    }
    return false;
  }
  bool String(const char* str, rapidjson::SizeType len, bool) {
    return Guard(
        [&] {
          Frame& f = frames_.back();
          // The string belongs to a pending "$" key and not to a member, so it bypasses the slot
          // logic and ValueDone.
          if (f.kind == Frame::Object && f.meta != Frame::NoMeta) {
            MetaValue(f, std::string_view(str, len));
            return;
          }
          Slot s;
          if (!BeginScalar(s, "a string")) return;
          if (s.desc) StoreString(s, std::string_view(str, len));
          ValueDone();
        },
        [&](Json& j) { j = std::string(str, len); });
  }
  bool Key(const char* str, rapidjson::SizeType len, bool) {
    return Guard([&] { OnKey(std::string_view(str, len)); });
  }
  bool StartObject() {
    return Guard([&] { Open(true); });
  }
  bool EndObject(rapidjson::SizeType) {
    return Guard([&] { Close(); });
  }
  bool StartArray() {
    return Guard([&] { Open(false); });
  }
  bool EndArray(rapidjson::SizeType) {
    return Guard([&] { Close(); });
  }

 private:
  template <class F>
  bool Guard(F&& f) {
    // An exception becomes a false return, which makes RapidJSON stop with a termination error.
    // DeserializeInto then throws the stored message again with the offset added, which is not
    // known here.
    try {
      f();
      return true;
    } catch (const std::exception& e) {
      error_ = e.what();
      return false;
    }
  }
  // Scalars inside a captured JSON value go to `json`; everything else to `f`.
  template <class F, class J>
  bool Guard(F&& f, J&& json) {
    Frame& top = frames_.back();
    if (top.kind == Frame::JsonValue)
      return Guard([&] {
        json(JsonChild(top));
        ValueDoneJson(top);
      });
    return Guard(std::forward<F>(f));
  }

  [[noreturn]] static void Fail(const std::string& message) { throw std::runtime_error(message); }

  std::string Where() const {
    // Describes the top frame, so an error has to be raised before that frame is popped or another
    // is pushed, or the message names the wrong place.
    const Frame& f = frames_.back();
    switch (f.kind) {
      case Frame::Object:
        if (f.member) return " for member '" + f.member->name + "' of " + f.cls->name;
        return " in an object of " + (f.cls ? f.cls->name : std::string("?"));
      case Frame::List:
        return " in a list of " + f.desc->element->DisplayName();
      case Frame::Map:
        return " for key '" + f.mapKey + "' of a map of " + f.desc->element->DisplayName();
      default:
        return " at the top level";
    }
  }

  [[noreturn]] void Mismatch(const Slot& s, const char* found) const {
    Fail("expected " + Expected(*s.desc) + " but found " + found + Where());
  }

  static std::string Expected(const TypeDesc& d) {
    switch (d.kind) {
      case TypeKind::Bool:
        return "true or false";
      case TypeKind::Int32:
        return "a 32-bit integer";
      case TypeKind::Int64:
        return "a 64-bit integer";
      case TypeKind::Float:
      case TypeKind::Double:
        return "a number";
      case TypeKind::String:
        return "a string";
      case TypeKind::Enum:
        return "a value name of " + d.DisplayName();
      case TypeKind::List:
        return "an array";
      case TypeKind::Map:
        return "an object (a map)";
      default:
        return "an object of " + d.DisplayName();
    }
  }

  const ClassPlan& Plan(const TypeInfo& cls) {
    // Caches the plan for the length of one load, so PlanFor's lock is taken once per class and
    // not once per object.
    auto& p = plans_[&cls];
    if (!p) p = &detail::PlanFor(cls);
    return *p;
  }

  // Finds where the next value goes. False when it must be skipped (nothing to store in);
  // s.desc null means "consume and drop".
  bool NextSlot(Slot& s) {
    Frame& f = frames_.back();
    switch (f.kind) {
      case Frame::Root:
        s = {f.desc, f.slot};
        return true;
      case Frame::Object:
        // No current member, or one marked to be skipped: a scalar is then dropped by the caller,
        // and a container is swallowed by a Skip frame.
        if (f.skipValue || !f.member) return false;
        if (f.member->field) {
          s = {f.member->type, f.member->FieldAddress(*f.cls, f.object)};
        } else {
          // A property has no storage to write into, so its value is built in a default-made
          // temporary that ValueDone hands to the setter.
          f.temp = f.member->type->makeDefault();
          s = {f.member->type, f.temp.get()};
        }
        return true;
      case Frame::List:
        // This appends an element, so NextSlot must run exactly once per value; a second call
        // would leave a stray default element in the list.
        s = {f.desc->element, f.desc->listAppend(f.slot)};
        return true;
      case Frame::Map:
        s = {f.desc->element, f.mapSlot};
        return true;
      default:
        return false;
    }
  }

  // Common start of a scalar value; false when the frame swallows it (skipping).
  bool BeginScalar(Slot& s, const char* what) {
    Frame& f = frames_.back();
    if (f.kind == Frame::Skip) return false;
    if (f.kind == Frame::Object && f.meta != Frame::NoMeta) {
      if (f.meta == Frame::TypeMeta) Fail(std::string("\"$type\" must be a string, found ") + what);
      Fail(std::string("\"$id\" and \"$ref\" must be strings or integers, found ") + what);
    }
    // A dropped value still returns true with a null desc, because the caller must reach ValueDone
    // to clear the member state. Inside a Skip frame the return is false, as there is no such
    // state to clear.
    if (!NextSlot(s)) s.desc = nullptr;
    return true;
  }

  // A value has been completely read into the top frame's current slot.
  void ValueDone() {
    Frame& f = frames_.back();
    if (f.kind == Frame::Object) {
      if (f.temp) {
        // Properties apply in text order, through their setters.
        f.member->property->set(f.member->OwnerAddress(*f.cls, f.object), f.temp.get());
        f.temp.reset();
      }
      // Both are reset so that the next key starts clean; a leftover skipValue would swallow the
      // value that follows.
      f.member = nullptr;
      f.skipValue = false;
    } else if (f.kind == Frame::Root) {
      done_ = true;
    }
  }

  bool Integer(std::int64_t v) {
    return Guard(
        [&] {
          Frame& f = frames_.back();
          // Ids may be written as integers and are kept as text, so {"$id":1} is found by both
          // "$ref":1 and "$ref":"1". A number after "$type" falls through to BeginScalar, which
          // rejects it.
          if (f.kind == Frame::Object && f.meta != Frame::NoMeta && f.meta != Frame::TypeMeta) {
            MetaValue(f, std::to_string(v));
            return;
          }
          Slot s;
          if (!BeginScalar(s, "a number")) return;
          if (s.desc) StoreInteger(s, v);
          ValueDone();
        },
        [&](Json& j) { j = v; });
  }

  void StoreInteger(const Slot& s, std::int64_t v) {
    switch (s.desc->kind) {
      case TypeKind::Int32:
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
          Fail("number " + std::to_string(v) + " does not fit a 32-bit integer" + Where());
        *static_cast<std::int32_t*>(s.ptr) = static_cast<std::int32_t>(v);
        return;
      case TypeKind::Int64:
        *static_cast<std::int64_t*>(s.ptr) = v;
        return;
      // A float holds whole numbers exactly only up to 16777216; 16777217 is stored as 16777216.
      case TypeKind::Float:
        *static_cast<float*>(s.ptr) = static_cast<float>(v);
        return;
      case TypeKind::Double:
        *static_cast<double*>(s.ptr) = static_cast<double>(v);
        return;
      case TypeKind::Enum:
        s.desc->enumSet(s.ptr, v);
        return;
      case TypeKind::Json:
        *static_cast<Json*>(s.ptr) = v;
        return;
      default:
        Mismatch(s, "a number");
    }
  }

  // Callers must have checked that the slot is a Float or a Double, since anything but Float is
  // written as a double.
  void StoreReal(const Slot& s, double d) {
    if (s.desc->kind == TypeKind::Float)
      *static_cast<float*>(s.ptr) = static_cast<float>(d);
    else
      *static_cast<double*>(s.ptr) = d;
  }

  void StoreDouble(const Slot& s, double d) {
    switch (s.desc->kind) {
      case TypeKind::Float:
      case TypeKind::Double:
        StoreReal(s, d);
        return;
      case TypeKind::Int32:
      case TypeKind::Int64:
        // A whole number written with a fraction part ("3.0") still fits an integer member.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) {
          // The 9.2e18 limit lies below 2^63 (about 9.223e18), so the cast cannot overflow.
          // StoreInteger still applies the narrower range: 3e9 fits a 64-bit member and fails for
          // a 32-bit one.
          StoreInteger(s, static_cast<std::int64_t>(d));
          return;
        }
        // NaN, the infinities and whole values beyond the limit end here too. Mismatch throws, so
        // control does not run on into the Json case.
        Mismatch(s, "a number with a fraction");
      case TypeKind::Json:
        *static_cast<Json*>(s.ptr) = d;
        return;
      default:
        Mismatch(s, "a number");
    }
  }

  void StoreString(const Slot& s, std::string_view text) {
    switch (s.desc->kind) {
      case TypeKind::String:
        static_cast<std::string*>(s.ptr)->assign(text);
        return;
      case TypeKind::Enum: {
        const engine::EnumInfo* info = s.desc->Enum();
        const std::int64_t* v = info ? info->ValueOf(text) : nullptr;
        // An unknown name fails the load instead of leaving the default in place. The quoted text
        // is cut to 200 characters to keep the message short.
        if (!v) Fail("'" + std::string(text.substr(0, 200)) + "' is not a value of " + s.desc->DisplayName() + Where());
        s.desc->enumSet(s.ptr, *v);
        return;
      }
      case TypeKind::Json:
        *static_cast<Json*>(s.ptr) = std::string(text);
        return;
      default:
        Mismatch(s, "a string");
    }
  }

  // Null empties whatever has an empty state: pointers, links, strings, lists, maps and JSON
  // values. Numbers, booleans and enumerations have none and fail.
  void StoreNull(const Slot& s) {
    switch (s.desc->kind) {
      case TypeKind::SharedPtr:
        s.desc->ptrSet(s.ptr, nullptr, nullptr);
        return;
      case TypeKind::ObjectRef:
        s.desc->refSet(s.ptr, nullptr);
        return;
      case TypeKind::String:
        static_cast<std::string*>(s.ptr)->clear();
        return;
      case TypeKind::List:
        s.desc->listClear(s.ptr);
        return;
      case TypeKind::Map:
        s.desc->mapClear(s.ptr);
        return;
      case TypeKind::Json:
        *static_cast<Json*>(s.ptr) = nullptr;
        return;
      case TypeKind::Record:
        return;  // a value record cannot be null: it keeps its defaults
      default:
        Mismatch(s, "null");
    }
  }

  void OnKey(std::string_view key) {
    Frame& f = frames_.back();
    switch (f.kind) {
      case Frame::Object:
        // A lone "$" and unknown "$" names are not metadata; they continue below as ordinary
        // member names.
        if (key.size() > 1 && key[0] == '$' && !f.byValue) {
          if (key == "$type") {
            f.meta = Frame::TypeMeta;
            return;
          }
          if (key == "$id") {
            f.meta = Frame::IdMeta;
            return;
          }
          if (key == "$ref") {
            f.meta = Frame::RefMeta;
            return;
          }
        }
        if (f.isRef) {  // members beside "$ref" carry nothing
          f.skipValue = true;
          return;
        }
        // Creation waits for the first ordinary key so that a "$type" before it can still choose
        // the class. This is why "$type" and "$ref" are refused once the object exists.
        if (!f.created) Create(f);
        f.member = f.plan->Find(key);
        // A name the plan does not know is skipped without an error, so a save that still holds a
        // removed member loads.
        f.skipValue = !f.member || (f.member->property && !f.member->property->set);
        return;
      case Frame::Map:
        f.mapKey.assign(key);
        // The entry is created as soon as its key is read, and the value is then written straight
        // into the map.
        f.mapSlot = f.mapInsert ? f.mapInsert(f.slot, f.mapKey) : f.desc->mapInsert(f.slot, f.mapKey);
        return;
      case Frame::JsonValue:
        f.jsonKey.assign(key);
        return;
      default:
        return;
    }
  }

  void MetaValue(Frame& f, std::string_view text) {
    const Frame::Meta meta = f.meta;
    // Cleared before the checks, so the next key or value is treated as ordinary again.
    f.meta = Frame::NoMeta;
    if (meta == Frame::TypeMeta) {
      if (f.created) Fail("\"$type\" must come before the other members of an object");
      const TypeInfo* cls = engine::TypeRegistry::Get().Find(text);
      if (!cls) Fail("unknown \"$type\" '" + std::string(text.substr(0, 200)) + "'");
      // The named class must derive from the declared one, or the slot would hold an object its
      // type does not describe.
      if (f.declared && !cls->IsA(*f.declared))
        Fail("\"$type\" '" + cls->name + "' is not a kind of " + f.declared->name);
      f.cls = cls;
    } else if (meta == Frame::IdMeta) {
      f.id.assign(text);
      // Unlike the other two, "$id" may follow ordinary members. The object then exists already
      // and is recorded here; otherwise Create records it.
      if (f.created) Remember(f);
    } else {
      if (f.created) Fail("\"$ref\" must come before the other members of an object");
      f.isRef = true;
      f.id.assign(text);
    }
  }

  void Remember(Frame& f) {
    if (f.id.empty() || f.byValue) return;
    // A repeated id is an error, because a "$ref" to it would be ambiguous.
    if (!ids_.emplace(f.id, Shared{f.holder, f.cls}).second) Fail("\"$id\" '" + f.id + "' is defined twice");
  }

  // Creates the object of an Object frame and places it in its slot (so that later members
  // may refer back to it by "$ref").
  void Create(Frame& f) {
    // An explicit "$type" wins over the slot's declared class.
    const TypeInfo* cls = f.cls ? f.cls : f.declared;
    if (!cls) Fail("class " + f.desc->DisplayName() + " is not registered");
    if (!cls->create && !cls->createShared) Fail("cannot create an object of abstract class " + cls->name);
    if (cls->createShared) {
      f.holder = cls->createShared();
    } else {
      void* p = cls->create();
      // The class's own destroy function becomes the deleter, since the pointer is untyped and
      // plain delete could not run the destructor.
      f.holder = std::shared_ptr<void>(p, cls->destroy);
    }
    f.cls = cls;
    f.object = f.holder.get();
    f.plan = &Plan(*cls);
    f.created = true;
    if (f.desc->kind == TypeKind::SharedPtr) {
      f.desc->ptrSet(f.slot, f.holder, cls);
    } else {
      // A link does not own its target, so the object is cast to the engine base for refSet and
      // its holder handed to KeepAlive; without that it would die with the handler.
      auto* obj = static_cast<engine::Object*>(cls->CastTo(f.object, engine::TypeInfoOf<engine::Object>()));
      if (!f.desc->refSet(f.slot, obj)) Fail(cls->name + " does not fit a link to " + f.desc->DisplayName());
      KeepAlive(f.holder);
    }
    // Recording happens before any member is read, so cycles work: in
    // {"$id":"1","next":{"$ref":"1"}} the object is known under "1" by the time the inner
    // reference closes.
    Remember(f);
  }

  void Push(Frame::Kind kind, const TypeDesc* desc, void* slot) {
    Frame& f = frames_.emplace_back();
    f.kind = kind;
    f.desc = desc;
    f.slot = slot;
  }

  void Open(bool isObject) {
    // Skipped and captured containers count as well, so the limit holds for the whole text and not
    // just for the parts that are stored.
    if (++depth_ > DatabaseSerializer::kMaxDepth)
      Fail("nesting deeper than " + std::to_string(DatabaseSerializer::kMaxDepth) + " levels");
    Frame& top = frames_.back();
    if (top.kind == Frame::Skip) {
      ++top.skipDepth;
      return;
    }
    if (top.kind == Frame::JsonValue) {
      Json& j = JsonChild(top);
      j = isObject ? Json::object() : Json::array();
      top.jsonStack.push_back(&j);
      return;
    }
    if (top.kind == Frame::Object && top.meta != Frame::NoMeta)
      Fail(std::string("\"") +
           (top.meta == Frame::TypeMeta ? "$type"
            : top.meta == Frame::IdMeta ? "$id"
                                        : "$ref") +
           "\" must be a plain value");
    Slot s;
    if (!NextSlot(s)) {
      Push(Frame::Skip, nullptr, nullptr);
      // The container just opened counts as the first level. For an unknown member holding [[1],2]
      // the depth runs 1, 2, 1, 0, and the frame goes away at 0.
      frames_.back().skipDepth = 1;
      return;
    }
    const TypeKind k = s.desc->kind;
    if (k == TypeKind::Json) {
      Push(Frame::JsonValue, s.desc, s.ptr);
      Frame& f = frames_.back();
      f.jsonRoot = static_cast<Json*>(s.ptr);
      *f.jsonRoot = isObject ? Json::object() : Json::array();
      f.jsonStack.push_back(f.jsonRoot);
      return;
    }
    if (k == TypeKind::Events) {  // scene wiring is never loaded from a save
      Push(Frame::Skip, nullptr, nullptr);
      frames_.back().skipDepth = 1;
      return;
    }
    if (!isObject) {
      if (k != TypeKind::List) Mismatch(s, "an array");
      // Emptied first so that the text replaces the elements a default-constructed object already
      // has, instead of adding to them. Maps are cleared for the same reason.
      s.desc->listClear(s.ptr);
      Push(Frame::List, s.desc, s.ptr);
      return;
    }
    switch (k) {
      case TypeKind::Map:
        s.desc->mapClear(s.ptr);
        Push(Frame::Map, s.desc, s.ptr);
        frames_.back().mapInsert = FastMapInsert(*s.desc);
        return;
      case TypeKind::Record: {
        const TypeInfo* cls = s.desc->Class();
        if (!cls) Fail("class " + s.desc->DisplayName() + " is not registered");
        Push(Frame::Object, s.desc, s.ptr);
        Frame& f = frames_.back();
        f.declared = f.cls = cls;
        // Read in place: members that the text does not mention keep the values they have.
        f.object = s.ptr;
        f.plan = &Plan(*cls);
        f.byValue = f.created = true;
        return;
      }
      case TypeKind::SharedPtr:
      case TypeKind::ObjectRef: {
        const TypeInfo* declared =
            k == TypeKind::SharedPtr ? s.desc->element->Class() : engine::TypeRegistry::Get().Find(s.desc->classCpp);
        if (k == TypeKind::ObjectRef && !(declared && declared->isDataAsset)) {
          // Links to scene objects are never saved by content; leave the link as it was.
          Push(Frame::Skip, nullptr, nullptr);
          frames_.back().skipDepth = 1;
          return;
        }
        // The frame starts without an object; its slot is filled by Create, or by Resolve when the
        // text holds a "$ref".
        Push(Frame::Object, s.desc, s.ptr);
        frames_.back().declared = declared;
        return;
      }
      default:
        Mismatch(s, "an object");
    }
  }

  void Close() {
    --depth_;
    Frame& f = frames_.back();
    switch (f.kind) {
      case Frame::Skip:
        // Only the bracket that closes the outermost skipped container ends the frame.
        if (--f.skipDepth > 0) return;
        break;
      case Frame::JsonValue:
        f.jsonStack.pop_back();
        if (!f.jsonStack.empty()) {
          ValueDoneJson(f);
          return;
        }
        break;
      case Frame::Object:
        if (f.meta != Frame::NoMeta) Fail("an object ends where a \"$\" member's value should be");
        if (f.isRef) {
          Resolve(f);
        } else {
          // An object without ordinary members, such as {}, has not been created yet; it gets its
          // defaults here.
          if (!f.created) Create(f);
          if (f.plan->isDataAsset) {
            auto* asset =
                static_cast<engine::DataAsset*>(f.cls->CastTo(f.object, engine::TypeInfoOf<engine::DataAsset>()));
            // Runs after the members are set, so the asset sees its loaded values. Assets nested
            // in it close first and have had their call by then, and a "$ref" does not repeat the
            // call.
            asset->OnEnable();
          }
        }
        break;
      default:
        break;
    }
    // Popped first because ValueDone acts on the top frame, which must be the parent waiting for
    // this value. The reference f is invalid from here on.
    frames_.pop_back();
    ValueDone();
  }

  void Resolve(Frame& f) {
    // Ids are recorded as the text is read, so a reference can only name an object that began
    // earlier; a forward reference fails.
    auto it = ids_.find(f.id);
    if (it == ids_.end()) Fail("\"$ref\" to unknown id '" + f.id.substr(0, 200) + "'");
    const Shared& target = it->second;
    if (f.declared && !target.cls->IsA(*f.declared))
      Fail("\"$ref\" '" + f.id + "' names a " + target.cls->name + ", not a " + f.declared->name);
    if (f.desc->kind == TypeKind::SharedPtr) {
      // Shares ownership with the first holder, so both slots end up with the same object and not
      // with copies.
      f.desc->ptrSet(f.slot, target.holder, target.cls);
    } else {
      auto* obj =
          static_cast<engine::Object*>(target.cls->CastTo(target.holder.get(), engine::TypeInfoOf<engine::Object>()));
      if (!f.desc->refSet(f.slot, obj)) Fail(target.cls->name + " does not fit a link to " + f.desc->DisplayName());
    }
  }

  // The JSON value that the next scalar or container inside a captured value goes to.
  Json& JsonChild(Frame& f) {
    // Call this once per value: in an array it appends a null placeholder for the caller to
    // overwrite. In an object a repeated key returns the existing entry, so the last value wins.
    Json* parent = f.jsonStack.back();
    if (parent->is_array()) {
      parent->push_back(nullptr);
      return parent->back();
    }
    return (*parent)[f.jsonKey];
  }
  void ValueDoneJson(Frame&) {}

  std::vector<Frame> frames_;
  std::unordered_map<const TypeInfo*, const ClassPlan*> plans_;
  // Holds shared ownership until the handler is destroyed, so a referenced object outlives the
  // slot that first held it, even if a repeated key replaces that slot's value.
  std::unordered_map<std::string, Shared> ids_;
  std::string error_;
  int depth_ = 0;
  bool done_ = false;
};

}  // namespace

// The slot must hold a live value of the given type. Values are written into it as they are read,
// so when this throws the slot may be partly filled; a caller that needs the old value should read
// into a fresh one.
void DatabaseSerializer::DeserializeInto(const engine::TypeDesc& type, void* slot, std::string_view text) {
  // In-situ parsing decodes strings inside a private copy of the text instead of through the
  // reader's stack, which is markedly faster; the copy costs one memcpy.
  // The buffer is kept per thread so that repeated loads do not map fresh pages each time;
  // only a moderate size is kept between calls.
  thread_local std::string buffer;
  // A guard object, so the trim also happens when an exception leaves the function. Swapping with
  // an empty string gives memory above 16 MiB back, which clear() would keep.
  struct Trim {
    ~Trim() {
      if (buffer.capacity() > (std::size_t{16} << 20)) std::string().swap(buffer);
    }
  } trim;
  // RapidJSON takes a NUL as the end of its input, so without this check the text behind it would
  // be ignored silently.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos)
    throw std::runtime_error("JSON syntax error at offset " + std::to_string(nul) +
                             ": a NUL character is not allowed in the saved text");
  buffer.assign(text);
  for (int attempt = 0;; ++attempt) {
    // Built anew for each attempt; ids left over from the first pass would be reported as defined
    // twice.
    LoadHandler handler(type, slot);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, detail::JsonAllocator> reader;
    rapidjson::InsituStringStream stream(buffer.data());
    rapidjson::ParseResult result = reader.Parse<kParseFlags | rapidjson::kParseInsituFlag>(stream, handler);
    if (result) return;
    if (result.Code() == rapidjson::kParseErrorTermination && !handler.error().empty())
      throw std::runtime_error(handler.error() + " (at offset " + std::to_string(result.Offset()) + ")");
    // The scanner refuses some exact numerals before handing them over ("0e400"). Such
    // texts are rare, so only they pay for a rewrite and a second pass, which starts over
    // from the slot (the first pass's partial result is replaced).
    if (result.Code() == rapidjson::kParseErrorNumberTooBig && attempt == 0) {
      // Rewritten from the caller's text, because in-situ parsing has already altered the buffer.
      // The attempt check allows one rewrite, so a text that is still refused ends in the error
      // below and not in an endless loop.
      buffer = detail::TameNumerals(text);
      continue;
    }
    throw std::runtime_error(std::string("JSON syntax error at offset ") + std::to_string(result.Offset()) + ": " +
                             rapidjson::GetParseError_En(result.Code()));
  }
}

}  // namespace Loom::DB
