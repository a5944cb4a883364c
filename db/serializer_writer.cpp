// Writing half of DatabaseSerializer: a pre-pass counts how often each shared object is
// reached (only through members that can hold one), then one streaming pass prints the text
// with RapidJSON's Writer. No document tree is built.
#include "db/json_stack.h"  // before the other RapidJSON headers

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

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

using JsonBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, detail::JsonAllocator>;
using JsonWriter = rapidjson::Writer<JsonBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, detail::JsonAllocator,
                                     rapidjson::kWriteNanAndInfFlag>;

// The object behind a shared pointer or an asset link: its most-derived address and class.
struct Target {
  void* object = nullptr;
  const TypeInfo* cls = nullptr;
};

Target Resolve(const TypeDesc& d, const void* p) {
  Target t;
  if (d.kind == TypeKind::SharedPtr) {
    t.object = d.ptrGet(p, &t.cls);
  } else if (d.kind == TypeKind::ObjectRef) {
    engine::Object* o = d.refGet(p);
    // Only data assets are saved by content; scene objects belong to the scene, not the save.
    if (o && o->type().isDataAsset) {
      t.cls = &o->type();
      t.object = dynamic_cast<void*>(o);
    }
  }
  return t;
}

std::string ClassName(const TypeDesc& d) { return d.DisplayName(); }

class SaveWriter {
 public:
  // Saves repeat with texts of about the same size: starting with room for the last one's
  // saves growing the buffer step by step (and copying it each time).
  SaveWriter() : writer_(buffer_) {
    if (lastSize_ > 0) buffer_.Reserve(lastSize_ + lastSize_ / 8);
  }

  std::string Take() {
    lastSize_ = buffer_.GetSize();
    return std::string(buffer_.GetString(), buffer_.GetSize());
  }

  // Pass 1: occurrence counts of shared objects.
  void Count(const TypeDesc& d, const void* p, int depth) {
    if (depth > DatabaseSerializer::kMaxDepth) TooDeep();
    switch (d.kind) {
      case TypeKind::SharedPtr:
      case TypeKind::ObjectRef: {
        Target t = Resolve(d, p);
        if (!t.object) return;
        if (++counts_[t.object].count == 1 && t.cls) CountObject(*t.cls, t.object, depth + 1);
        return;
      }
      case TypeKind::Record:
        if (const TypeInfo* cls = d.Class()) CountObject(*cls, const_cast<void*>(p), depth + 1);
        return;
      case TypeKind::List: {
        if (!detail::MayShare(*d.element)) return;
        void* list = const_cast<void*>(p);
        const std::size_t n = d.listSize(p);
        for (std::size_t i = 0; i < n; ++i) Count(*d.element, d.listAt(list, i), depth + 1);
        return;
      }
      case TypeKind::Map: {
        if (!detail::MayShare(*d.element)) return;
        d.mapForEach(const_cast<void*>(p), [&](const std::string&, void* v) { Count(*d.element, v, depth + 1); });
        return;
      }
      default:
        return;
    }
  }

  void CountObject(const TypeInfo& cls, void* object, int depth) {
    // Run-time values reach the saved members before anything of the object is read.
    cls.BeforeSerialize(object);
    const ClassPlan& plan = Plan(cls);
    if (!plan.mayShare) return;
    for (const MemberPlan& m : plan.members) {
      if (!m.mayShare) continue;
      if (m.field) {
        Count(*m.type, m.FieldAddress(cls, object), depth);
      } else {
        auto value = m.type->makeDefault();
        m.property->get(m.OwnerAddress(cls, object), value.get());
        Count(*m.type, value.get(), depth);
        // Values built by a getter are temporaries: their objects cannot be shared with
        // anything else in the document, and their addresses may be reused.
        ForgetTemporaries(*m.type, value.get());
      }
    }
  }

  // Pass 2.
  void Write(const TypeDesc& d, const void* p, int depth) {
    if (depth > DatabaseSerializer::kMaxDepth) TooDeep();
    char number[40];
    switch (d.kind) {
      case TypeKind::Bool:
        writer_.Bool(*static_cast<const bool*>(p));
        return;
      case TypeKind::Int32:
        writer_.Int(*static_cast<const std::int32_t*>(p));
        return;
      case TypeKind::Int64:
        writer_.Int64(*static_cast<const std::int64_t*>(p));
        return;
      case TypeKind::Float:
        writer_.RawValue(number, detail::FormatFloat(*static_cast<const float*>(p), number), rapidjson::kNumberType);
        return;
      case TypeKind::Double:
        writer_.RawValue(number, detail::FormatDouble(*static_cast<const double*>(p), number), rapidjson::kNumberType);
        return;
      case TypeKind::String: {
        const auto& s = *static_cast<const std::string*>(p);
        writer_.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
        return;
      }
      case TypeKind::Enum: {
        const engine::EnumInfo* info = d.Enum();
        std::int64_t v = d.enumGet(p);
        const std::string* n = info ? info->NameOf(v) : nullptr;
        if (!n) throw std::runtime_error("value " + std::to_string(v) + " has no name in enumeration " + ClassName(d));
        writer_.String(n->data(), static_cast<rapidjson::SizeType>(n->size()));
        return;
      }
      case TypeKind::Record: {
        const TypeInfo* cls = d.Class();
        if (!cls) throw std::runtime_error("class " + ClassName(d) + " is not registered");
        WriteObject(*cls, *cls, const_cast<void*>(p), false, depth);
        return;
      }
      case TypeKind::SharedPtr:
      case TypeKind::ObjectRef: {
        Target t = Resolve(d, p);
        if (!t.object) {
          writer_.Null();
          return;
        }
        if (!t.cls) throw std::runtime_error("an object of an unregistered class is held as " + ClassName(d));
        // One lookup serves both: an object written before is a reference, one counted
        // more than once gets its id when it is written in full.
        auto it = counts_.find(t.object);
        Seen* seen = it == counts_.end() ? nullptr : &it->second;
        if (seen && seen->id) {
          writer_.StartObject();
          writer_.Key("$ref", 4);
          WriteId(seen->id);
          writer_.EndObject();
          return;
        }
        const TypeInfo* declared = d.kind == TypeKind::SharedPtr ? d.element->Class() : d.Class();
        WriteObject(declared ? *declared : *t.cls, *t.cls, t.object, true, depth, seen);
        return;
      }
      case TypeKind::List: {
        if (WriteKnownList(d, p)) return;
        writer_.StartArray();
        void* list = const_cast<void*>(p);
        const std::size_t n = d.listSize(p);
        for (std::size_t i = 0; i < n; ++i) Write(*d.element, d.listAt(list, i), depth + 1);
        writer_.EndArray();
        return;
      }
      case TypeKind::Map: {
        if (WriteKnownMap(d, p)) return;
        writer_.StartObject();
        d.mapForEach(const_cast<void*>(p), [&](const std::string& k, void* v) {
          writer_.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
          Write(*d.element, v, depth + 1);
        });
        writer_.EndObject();
        return;
      }
      case TypeKind::Json:
        WriteJson(*static_cast<const nlohmann::ordered_json*>(p), depth);
        return;
      case TypeKind::Events:
      case TypeKind::Void:
        writer_.Null();
        return;
    }
  }

  struct Seen {
    int count = 0;  // occurrences in the document (pass 1)
    int id = 0;     // its "$id" once written in full (pass 2); 0 before
  };

  // `seen`: the object's entry in the occurrence counts, when the caller has looked it up.
  void WriteObject(const TypeInfo& declared, const TypeInfo& cls, void* object, bool shared, int depth,
                   Seen* seen = nullptr) {
    if (depth > DatabaseSerializer::kMaxDepth) TooDeep();
    const ClassPlan& plan = Plan(cls);
    cls.BeforeSerialize(object);  // again: the counting pass does not reach every object
    writer_.StartObject();
    if (shared) {
      if (&cls != &declared) {
        writer_.Key("$type", 5);
        writer_.String(cls.name.data(), static_cast<rapidjson::SizeType>(cls.name.size()));
      }
      if (!seen)
        if (auto it = counts_.find(object); it != counts_.end()) seen = &it->second;
      if (seen && seen->count > 1) {
        seen->id = nextId_++;
        writer_.Key("$id", 3);
        WriteId(seen->id);
      }
    }
    for (const MemberPlan& m : plan.members) {
      writer_.Key(m.name.data(), static_cast<rapidjson::SizeType>(m.name.size()));
      if (m.field) {
        Write(*m.type, m.FieldAddress(cls, object), depth + 1);
      } else {
        auto value = m.type->makeDefault();
        m.property->get(m.OwnerAddress(cls, object), value.get());
        Write(*m.type, value.get(), depth + 1);
      }
    }
    writer_.EndObject();
  }

  void CountRoot(const void* object) { counts_[object].count = 1; }

 private:
  // The plan of a class, looked up in the shared table once per class and save.
  const ClassPlan& Plan(const TypeInfo& cls) {
    if (&cls == lastClass_) return *lastPlan_;
    auto& p = plans_[&cls];
    if (!p) p = &detail::PlanFor(cls);
    lastClass_ = &cls;
    lastPlan_ = p;
    return *p;
  }

  // The scalar element kinds of the saved state's common maps and lists, written by a plain
  // loop instead of a call through the generic hooks per element.
  void WriteScalar(const std::string& s) { writer_.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); }
  void WriteScalar(float f) {
    char number[40];
    writer_.RawValue(number, detail::FormatFloat(f, number), rapidjson::kNumberType);
  }
  void WriteScalar(std::int32_t i) { writer_.Int(i); }
  void WriteScalar(bool b) { writer_.Bool(b); }

  template <class V>
  void WriteMapOf(const void* p) {
    writer_.StartObject();
    const auto& map = *static_cast<const std::map<std::string, V>*>(p);
    for (auto it = map.begin(); it != map.end();) {
      // Stepping to the next node first lets its memory arrive while this entry is written.
      const auto& [k, v] = *it;
      ++it;
      if (it != map.end()) __builtin_prefetch(&*it);
      writer_.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
      if constexpr (std::is_same_v<V, std::vector<std::int32_t>>)
        WriteListOf<std::int32_t>(&v);
      else
        WriteScalar(v);
    }
    writer_.EndObject();
  }
  template <class V>
  void WriteListOf(const void* p) {
    writer_.StartArray();
    for (const auto& v : *static_cast<const std::vector<V>*>(p)) WriteScalar(v);
    writer_.EndArray();
  }

  bool WriteKnownMap(const TypeDesc& d, const void* p) {
    const std::type_index t = d.cpp;
    if (t == typeid(std::map<std::string, std::string>)) return WriteMapOf<std::string>(p), true;
    if (t == typeid(std::map<std::string, float>)) return WriteMapOf<float>(p), true;
    if (t == typeid(std::map<std::string, std::int32_t>)) return WriteMapOf<std::int32_t>(p), true;
    if (t == typeid(std::map<std::string, bool>)) return WriteMapOf<bool>(p), true;
    if (t == typeid(std::map<std::string, std::vector<std::int32_t>>))
      return WriteMapOf<std::vector<std::int32_t>>(p), true;
    return false;
  }
  bool WriteKnownList(const TypeDesc& d, const void* p) {
    const std::type_index t = d.cpp;
    if (t == typeid(std::vector<std::string>)) return WriteListOf<std::string>(p), true;
    if (t == typeid(std::vector<float>)) return WriteListOf<float>(p), true;
    if (t == typeid(std::vector<std::int32_t>)) return WriteListOf<std::int32_t>(p), true;
    return false;
  }

  [[noreturn]] static void TooDeep() {
    throw std::runtime_error("objects nested deeper than " + std::to_string(DatabaseSerializer::kMaxDepth) +
                             " levels cannot be saved");
  }

  void WriteId(int id) {
    char text[16];
    auto n = std::snprintf(text, sizeof text, "%d", id);
    writer_.String(text, static_cast<rapidjson::SizeType>(n));
  }

  void ForgetTemporaries(const TypeDesc& d, void* p) {
    // Shared objects made by a getter die with the temporary value; drop their counts so a
    // later object at the same address is not mistaken for them.
    if (d.kind == TypeKind::SharedPtr) {
      Target t = Resolve(d, p);
      if (t.object) counts_.erase(t.object);
    }
  }

  void WriteJson(const nlohmann::ordered_json& j, int depth) {
    if (depth > DatabaseSerializer::kMaxDepth) TooDeep();
    using nlohmann::ordered_json;
    char number[40];
    switch (j.type()) {
      case ordered_json::value_t::null:
      case ordered_json::value_t::discarded:
        writer_.Null();
        break;
      case ordered_json::value_t::boolean:
        writer_.Bool(j.get<bool>());
        break;
      case ordered_json::value_t::number_integer:
        writer_.Int64(j.get<std::int64_t>());
        break;
      case ordered_json::value_t::number_unsigned:
        writer_.Uint64(j.get<std::uint64_t>());
        break;
      case ordered_json::value_t::number_float:
        writer_.RawValue(number, detail::FormatDouble(j.get<double>(), number), rapidjson::kNumberType);
        break;
      case ordered_json::value_t::string: {
        const auto& s = j.get_ref<const std::string&>();
        writer_.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
        break;
      }
      case ordered_json::value_t::array:
        writer_.StartArray();
        for (const auto& e : j) WriteJson(e, depth + 1);
        writer_.EndArray();
        break;
      case ordered_json::value_t::object:
        writer_.StartObject();
        for (const auto& [k, v] : j.items()) {
          writer_.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
          WriteJson(v, depth + 1);
        }
        writer_.EndObject();
        break;
      case ordered_json::value_t::binary:
        throw std::runtime_error("binary JSON values cannot be saved");
    }
  }

  JsonBuffer buffer_;
  JsonWriter writer_;
  static thread_local std::size_t lastSize_;
  std::unordered_map<const TypeInfo*, const ClassPlan*> plans_;
  const TypeInfo* lastClass_ = nullptr;
  const ClassPlan* lastPlan_ = nullptr;
  std::unordered_map<const void*, Seen> counts_;
  int nextId_ = 1;
};

thread_local std::size_t SaveWriter::lastSize_ = 0;

}  // namespace

std::string DatabaseSerializer::Serialize(const engine::TypeDesc& type, const void* value) {
  SaveWriter w;
  w.Count(type, value, 0);
  w.Write(type, value, 0);
  return w.Take();
}

std::string DatabaseSerializer::SerializeObject(const engine::TypeInfo& declared, const std::type_info& dynamic,
                                                const void* mostDerived, const void* asDeclared) {
  const TypeInfo* cls = engine::TypeRegistry::Get().Find(std::type_index(dynamic));
  const void* object = mostDerived;
  if (!cls) {
    // An unregistered subclass is written as its registered base.
    cls = &declared;
    object = asDeclared;
  }
  SaveWriter w;
  void* obj = const_cast<void*>(object);
  w.CountRoot(object);
  w.CountObject(*cls, obj, 1);
  w.WriteObject(declared, *cls, obj, true, 0);
  return w.Take();
}

}  // namespace Loom::DB
