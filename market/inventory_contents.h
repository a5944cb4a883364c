// MKT_Inventory: the contents of an inventory (stacks, then unique items, each in insertion
// order), authored as a data asset and then changed by play.
//
// Position ids: the stack at index k is k+1, the unique item at index k is -(k+1), 0 is none.
//
// Lookups that the registry runs on every event (where is this instance, how many unique
// items of a type) are answered from small indexes kept here. They are updated by the
// mutation calls below; any other change of the arrays (loading, code assembling contents by
// hand) changes the arrays' version numbers (TrackedList) and the indexes are rebuilt once.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "market/item_instance.h"
#include "market/tracked_list.h"

namespace Loom::MKT {

class MKT_Inventory : public engine::DataAsset {
  DRESSUP_OBJECT(MKT_Inventory, engine::DataAsset)

 public:
  TrackedList<CountablePtr> countables;
  TrackedList<UniquePtr> uniques;

  void AppendCountable(CountablePtr c);
  void AppendUnique(UniquePtr u);
  void EraseCountableAt(std::size_t k);
  void EraseUniqueAt(std::size_t k);

  // Array index of this very instance, or -1.
  int IndexOfCountable(const MKT_ItemInstance* item) const;
  int IndexOfUnique(const MKT_ItemInstance* item) const;
  // Number of unique items whose type has this name.
  int UniqueCount(const std::string& typeName) const;

  // Makes the holder notes and counts match the arrays (cheap when nothing changed).
  void EnsureIndexed() const;

  static void Reflect(engine::TypeBuilder<MKT_Inventory>& t);

 private:
  struct Stamp {
    std::uint64_t c = 0, u = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  Stamp Current() const { return {countables.version(), uniques.version()}; }
  template <class V>
  int IndexIn(const V& arr, const MKT_ItemInstance* item) const;
  void Forget(const MKT_ItemInstance* item) const;

  mutable Stamp stamp_;
  mutable bool indexed_ = false;
  mutable std::unordered_map<std::string, int> uniqueCounts_;
};

}  // namespace Loom::MKT
