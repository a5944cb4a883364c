// ItemRequest: an amount of a held instance, passed by value to every transfer. For a stack
// only its type and the amount matter to most operations; for a unique item it is the very
// instance (count 1 by convention).
#pragma once

#include "market/item_instance.h"

namespace Loom::MKT {

struct ItemRequest {
  float count = 0;
  InstancePtr item;

  ItemRequest() = default;
  ItemRequest(InstancePtr i, float c) : count(c), item(std::move(i)) {}

  friend bool operator==(const ItemRequest& a, const ItemRequest& b) {
    return a.count == b.count && a.item.get() == b.item.get();
  }
  static void Reflect(engine::TypeBuilder<ItemRequest>& t) { t.Field("count", &ItemRequest::count).Field("item", &ItemRequest::item); }
};

}  // namespace Loom::MKT
