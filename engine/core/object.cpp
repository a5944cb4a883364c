#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 0;
};

struct ObjectTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
  std::vector<std::uint32_t> freeSlots;
  std::size_t live = 0;
  int nextInstanceId = 1;
};

// Never destroyed: objects held by statics (the live database, cached assets) are freed
// during exit, after every ordinary static is gone, and must still find their slots.
ObjectTable& Table() {
  static ObjectTable* table = new ObjectTable;
  return *table;
}

}  // namespace

Object::Object() {
  auto& t = Table();
  std::uint32_t slot;
  if (!t.freeSlots.empty()) {
    slot = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[slot].object = this;
  id_ = {slot, t.slots[slot].generation};
  // Ids count up like an engine's: objects made later get larger ids.
  instanceId_ = t.nextInstanceId++;
  ++t.live;
}

Object::~Object() {
  auto& t = Table();
  auto& s = t.slots[id_.slot];
  s.object = nullptr;
  ++s.generation;
  t.freeSlots.push_back(id_.slot);
  --t.live;
}

Object* Object::Find(ObjectId id) {
  auto& t = Table();
  if (id.slot == 0 || id.slot >= t.slots.size()) return nullptr;
  const auto& s = t.slots[id.slot];
  return s.generation == id.generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() { return Table().live; }
Object* Object::SlotObject(std::uint32_t slot) { return Table().slots[slot].object; }
std::uint32_t Object::SlotCount() { return static_cast<std::uint32_t>(Table().slots.size()); }

}  // namespace engine
