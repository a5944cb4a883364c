// ValueRegistry<T>: the name -> asset registry of one kind of variable asset, and the
// "back to default on database reset" subscription every stored asset makes.
//
// An asset that asks to be stored registers under its asset name when it is enabled; a second
// asset with the same name is refused with the kind's duplicate message and the first one stays.
// Entries are weak handles and an asset removes itself when destroyed, so the database never
// reads a freed asset. Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/core/handle.h"

namespace Loom::VAR {

template <class T>
class ValueRegistry {
 public:
  using Map = std::map<std::string, engine::Handle<T>>;

  // Registers `asset` under its name unless the name is taken by another live asset.
  // Returns false for a duplicate (the caller logs its kind's message).
  static bool Add(T& asset) {
    auto [it, inserted] = map().try_emplace(asset.name(), engine::Handle<T>(&asset));
    if (inserted) return true;
    if (!it->second) {  // the earlier one is gone: take its place
      it->second = engine::Handle<T>(&asset);
      return true;
    }
    return it->second.get() == &asset;  // enabling the same asset twice is not a duplicate
  }
  static void Remove(T& asset) {
    auto it = map().find(asset.name());
    if (it != map().end() && it->second.id() == engine::Handle<T>(&asset).id()) map().erase(it);
  }
  static T* Find(const std::string& name) {
    auto it = map().find(name);
    return it == map().end() ? nullptr : it->second.get();
  }
  static Map& map() {
    static Map m;
    return m;
  }
};

}  // namespace Loom::VAR
