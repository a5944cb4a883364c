// Inventory: a named container record in the registry. Its contents are an MKT_Inventory
// (InventoryDefault) or a market's stock (Market). Every change fires its bullet first, even
// when it then finds nothing to change, so listeners see every attempt.
//
// Stacks are matched by type name (so a request may name another container's stack of the
// type), unique items by identity. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "market/inventory_contents.h"
#include "market/item_request.h"

namespace Loom::MKT {

class MKT_InventoryController;

class Inventory {
 public:
  using ReflectBase = void;
  virtual ~Inventory() = default;

  std::string name;
  bool overwrite = false;
  engine::Handle<MKT_InventoryController> inventoryController;

  // The contents; nullptr when the record has none.
  virtual MKT_Inventory* inventory() const = 0;

  int GetInventoryIndexOf(const MKT_ItemInstance* item) const;
  std::vector<InstancePtr> GetAllItems() const;
  InstancePtr GetAtPosition(int pos) const;
  std::vector<int> GetPositions();
  std::vector<int> GetPositionsAll();
  std::vector<int> RecreatePositions(const std::vector<int>& old);
  void SetPosition(int id, int to);

  float Count(const MKT_ItemType& type) const;
  float Count(const TypePtr& type) const { return type ? Count(*type) : 0; }
  InstancePtr GetItem(const MKT_ItemType& type) const;
  InstancePtr GetItem(const TypePtr& type) const { return type ? GetItem(*type) : nullptr; }
  bool Exists(const MKT_ItemType& type, float min) const { return Count(type) >= min; }
  bool Exist(const MKT_ItemInstance* uniqueItem) const;

  InstancePtr Add(const InstancePtr& item);
  InstancePtr Remove(const InstancePtr& item);
  InstancePtr Increase(const ItemRequest& req);
  InstancePtr Decrease(const ItemRequest& req);
  bool Transfer(const ItemRequest& req, Inventory& to);

  static void Reflect(engine::TypeBuilder<Inventory>& t);

 protected:
  Inventory() = default;
  Inventory(const Inventory&) = default;

 private:
  int FirstStackOf(const std::string& typeName) const;
};

class InventoryDefault : public Inventory {
 public:
  using ReflectBase = Inventory;
  engine::Handle<MKT_Inventory> _inventory;
  MKT_Inventory* inventory() const override { return _inventory.get(); }
  static void Reflect(engine::TypeBuilder<InventoryDefault>& t);
};

using InventoryPtr = std::shared_ptr<Inventory>;

}  // namespace Loom::MKT
