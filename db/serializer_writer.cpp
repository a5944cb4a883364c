// Writing half of DatabaseSerializer: a pre-pass counts how often each shared object is
// reached (only through members that can hold one), then one streaming pass prints the text
// with RapidJSON's Writer. No document tree is built.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>;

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
  SaveWriter() : writer_(buffer_) {}

  std::string Take() { return std::string(buffer_.GetString(), buffer_.GetSize()); }

  // Pass 1: occurrence counts of shared objects.
  void Count(const TypeDesc& d, const void* p, int depth) {
    if (depth > DatabaseSerializer::kMaxDepth) TooDeep();
    switch (d.kind) {
      case TypeKind::SharedPtr:
      case TypeKind::ObjectRef: {
        Target t = Resolve(d, p);
        if (!t.object) return;
        if (++counts_[t.object] == 1 && t.cls) CountObject(*t.cls, t.object, depth + 1);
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
    const ClassPlan& plan = detail::PlanFor(cls);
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
        if (auto it = ids_.find(t.object); it != ids_.end()) {
          writer_.StartObject();
          writer_.Key("$ref", 4);
          WriteId(it->second);
          writer_.EndObject();
          return;
        }
        const TypeInfo* declared = d.kind == TypeKind::SharedPtr ? d.element->Class() : d.Class();
        WriteObject(declared ? *declared : *t.cls, *t.cls, t.object, true, depth);
        return;
      }
      case TypeKind::List: {
        writer_.StartArray();
        void* list = const_cast<void*>(p);
        const std::size_t n = d.listSize(p);
        for (std::size_t i = 0; i < n; ++i) Write(*d.element, d.listAt(list, i), depth + 1);
        writer_.EndArray();
        return;
      }
      case TypeKind::Map: {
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

  void WriteObject(const TypeInfo& declared, const TypeInfo& cls, void* object, bool shared, int depth) {
    if (depth > DatabaseSerializer::kMaxDepth) TooDeep();
    const ClassPlan& plan = detail::PlanFor(cls);
    cls.BeforeSerialize(object);  // again: the counting pass does not reach every object
    writer_.StartObject();
    if (shared) {
      if (&cls != &declared) {
        writer_.Key("$type", 5);
        writer_.String(cls.name.data(), static_cast<rapidjson::SizeType>(cls.name.size()));
      }
      if (auto it = counts_.find(object); it != counts_.end() && it->second > 1) {
        int id = nextId_++;
        ids_.emplace(object, id);
        writer_.Key("$id", 3);
        WriteId(id);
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

  void CountRoot(const void* object) { counts_[object] = 1; }

 private:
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

  rapidjson::StringBuffer buffer_;
  JsonWriter writer_;
  std::unordered_map<const void*, int> counts_;
  std::unordered_map<const void*, int> ids_;
  int nextId_ = 1;
};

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
