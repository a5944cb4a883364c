/*
 * Holds the operations of a container record: finding items, keeping the display order of their
 * position ids, and changing the contents. Add, Remove, Increase and Decrease lean on one another:
 * Add hands a stack type already held to Increase, Increase hands an absent one to Add, and
 * Decrease ends in Remove when a plain stack is used up exactly. The display order lives in the
 * database under the record's name and is repaired against the contents whenever it is read.
 * Transfer changes nothing itself; it picks the controller that decides.
 */
#include "market/inventory.h"

#include <algorithm>

#include "db/database.h"
#include "engine/log/log.h"
#include "market/bullets.h"
#include "market/inventory_controller.h"
#include "market/manager.h"
#include "market/number_text.h"

namespace Loom::MKT {

// Matches the instance, not the type: another stack of a held type gives 0. The first stack gives
// 1, the second unique item -2.
int Inventory::GetInventoryIndexOf(const MKT_ItemInstance* item) const {
  MKT_Inventory* inv = inventory();
  if (!inv || !item) return 0;
  if (int k = inv->IndexOfCountable(item); k >= 0) return k + 1;
  if (int k = inv->IndexOfUnique(item); k >= 0) return -(k + 1);
  return 0;
}

// The result is a separate list, so the container may change while a caller walks it.
std::vector<InstancePtr> Inventory::GetAllItems() const {
  std::vector<InstancePtr> out;
  if (MKT_Inventory* inv = inventory()) {
    out.reserve(inv->countables.size() + inv->uniques.size());
    out.insert(out.end(), inv->countables.begin(), inv->countables.end());
    out.insert(out.end(), inv->uniques.begin(), inv->uniques.end());
  }
  return out;
}

InstancePtr Inventory::GetAtPosition(int pos) const {
  MKT_Inventory* inv = inventory();
  if (!inv || pos == 0) return nullptr;
  if (pos > 0) return static_cast<std::size_t>(pos) <= inv->countables.size() ? inv->countables[pos - 1] : nullptr;
  // Widened before negating, because the lowest int has no positive int counterpart. Position -1
  // becomes index 0, -2 index 1.
  const std::size_t k = static_cast<std::size_t>(-(static_cast<long long>(pos))) - 1;
  return k < inv->uniques.size() ? inv->uniques[k] : nullptr;
}

namespace {
bool IsVirtual(const InstancePtr& p) { return p && p->type && p->type->IsVirtualOrCurrency(); }
}  // namespace

// Keeps the first occurrence of each valid id in the given order, appends the ids it lacks, drops
// virtual items and currencies, then stores the result.
std::vector<int> Inventory::RecreatePositions(const std::vector<int>& old) {
  MKT_Inventory* inv = inventory();
  const long long nc = inv ? static_cast<long long>(inv->countables.size()) : 0;
  const long long nu = inv ? static_cast<long long>(inv->uniques.size()) : 0;
  std::vector<int> out;
  // One extra entry lets an id index the array directly; entry 0 stays unused.
  std::vector<char> seenC(static_cast<std::size_t>(nc) + 1, 0), seenU(static_cast<std::size_t>(nu) + 1, 0);
  for (int id : old) {
    // Both bounds can be tested without looking at the sign: a negative id never exceeds nc, and a
    // positive one negated never exceeds nu.
    if (id == 0 || id > nc || -static_cast<long long>(id) > nu) continue;
    char& seen = id > 0 ? seenC[id] : seenU[static_cast<std::size_t>(-static_cast<long long>(id))];
    if (seen) continue;
    seen = 1;
    out.push_back(id);
  }
  // Items new to the order go after those already arranged, unique items first. With two unique
  // items, one stack and no stored order this gives -1, -2, 1.
  for (long long k = 1; k <= nu; ++k)
    if (!seenU[k]) out.push_back(static_cast<int>(-k));
  for (long long k = 1; k <= nc; ++k)
    if (!seenC[k]) out.push_back(static_cast<int>(k));
  // Filtered last, so a currency is dropped whether it came from the old order or was just
  // appended.
  std::erase_if(out, [&](int id) { return IsVirtual(GetAtPosition(id)); });
  DB::Database::Instance()->inventoryPositions[name] = out;
  return out;
}

// Reading also writes: the repaired order replaces the stored one. The stored order is copied
// first, since RecreatePositions assigns to the same map entry.
std::vector<int> Inventory::GetPositions() {
  auto& map = DB::Database::Instance()->inventoryPositions;
  auto it = map.find(name);
  return RecreatePositions(it == map.end() ? std::vector<int>{} : std::vector<int>(it->second.begin(), it->second.end()));
}

// Virtual items and currencies are added to the returned list only; the stored order stays without
// them.
std::vector<int> Inventory::GetPositionsAll() {
  std::vector<int> out = GetPositions();
  MKT_Inventory* inv = inventory();
  if (!inv) return out;
  auto add = [&](int id) {
    if (IsVirtual(GetAtPosition(id)) && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  };
  for (std::size_t k = 0; k < inv->countables.size(); ++k) add(static_cast<int>(k + 1));
  for (std::size_t k = 0; k < inv->uniques.size(); ++k) add(-static_cast<int>(k + 1));
  return out;
}

// The target index counts in the list with the id already taken out. When it is out of range the
// id is not inserted, and RecreatePositions appends it as missing, so it lands at the end. An id
// that matches no entry is dropped there.
void Inventory::SetPosition(int id, int to) {
  std::vector<int> p = GetPositions();
  std::erase(p, id);
  if (to >= 0 && static_cast<std::size_t>(to) < p.size()) p.insert(p.begin() + to, id);
  RecreatePositions(p);
}

// Add, Remove, Increase and Decrease act on this first match; further stacks of the type are left
// alone.
int Inventory::FirstStackOf(const std::string& typeName) const {
  MKT_Inventory* inv = inventory();
  if (!inv) return -1;
  for (std::size_t k = 0; k < inv->countables.size(); ++k)
    if (inv->countables[k] && inv->countables[k]->TypeName() == typeName) return static_cast<int>(k);
  return -1;
}

// Sums over all stacks of the type, so the total can exceed the count of the one stack that
// GetItem returns.
float Inventory::Count(const MKT_ItemType& type) const {
  MKT_Inventory* inv = inventory();
  if (!inv) return 0;
  const std::string n = type.name();
  if (type.IsCountable()) {
    float sum = 0;
    for (const auto& c : inv->countables)
      if (c && c->TypeName() == n) sum += c->count;
    return sum;
  }
  return static_cast<float>(inv->UniqueCount(n));
}

InstancePtr Inventory::GetItem(const MKT_ItemType& type) const {
  MKT_Inventory* inv = inventory();
  if (!inv) return nullptr;
  const std::string n = type.name();
  if (type.IsCountable()) {
    int k = FirstStackOf(n);
    return k < 0 ? nullptr : inv->countables[k];
  }
  // The kept count answers the common miss without walking the array.
  if (inv->UniqueCount(n) == 0) return nullptr;
  for (const auto& u : inv->uniques)
    if (u && u->TypeName() == n) return u;
  return nullptr;
}

// Looks among unique items only, so a held stack gives false.
bool Inventory::Exist(const MKT_ItemInstance* uniqueItem) const {
  MKT_Inventory* inv = inventory();
  return inv && uniqueItem && inv->IndexOfUnique(uniqueItem) >= 0;
}

InstancePtr Inventory::Add(const InstancePtr& item) {
  FireBullet("Market/MKT_Add " + Quoted(name) + " " + Quoted(MKT_Manager::GetItemPath(item)));
  MKT_Inventory* inv = inventory();
  if (!item) return nullptr;
  if (!inv) {
    engine::Log::Warning("Inventory " + name + " has no contents; nothing added");
    return nullptr;
  }
  if (auto stack = AsCountable(item)) {
    // The caller gets back the stack already held, not the one passed in. Add hands over only when
    // the type is present and Increase only when it is absent, so they do not bounce a request
    // between them.
    if (FirstStackOf(stack->TypeName()) >= 0) return Increase(ItemRequest(item, stack->count));
    inv->AppendCountable(stack);
    return item;
  }
  auto unique = AsUnique(item);
  if (unique && inv->IndexOfUnique(unique.get()) < 0) inv->AppendUnique(unique);
  return item;
}

// Takes out the whole first stack of the type, whatever count the argument carries. A unique item
// is returned even when it was not held here, so the result does not prove a removal; ask Exist
// beforehand.
InstancePtr Inventory::Remove(const InstancePtr& item) {
  FireBullet("Market/MKT_Remove " + Quoted(name) + " " + Quoted(MKT_Manager::GetItemPath(item)));
  MKT_Inventory* inv = inventory();
  if (!item || !inv) return item && !item->IsCountable() ? item : nullptr;
  if (item->IsCountable()) {
    int k = FirstStackOf(item->TypeName());
    if (k < 0) return nullptr;
    InstancePtr stack = inv->countables[k];
    inv->EraseCountableAt(static_cast<std::size_t>(k));
    return stack;
  }
  if (int k = inv->IndexOfUnique(item.get()); k >= 0) inv->EraseUniqueAt(static_cast<std::size_t>(k));
  return item;
}

InstancePtr Inventory::Increase(const ItemRequest& req) {
  FireBullet("Market/MKT_Increase " + Quoted(name) + " " + Quoted(MKT_Manager::GetItemPath(req.item)) + " " +
             FormatNumber(req.count));
  MKT_Inventory* inv = inventory();
  if (!req.item || !inv) return nullptr;
  if (req.item->IsCountable()) {
    if (int k = FirstStackOf(req.item->TypeName()); k >= 0) {
      inv->countables[k]->count += req.count;
      return inv->countables[k];
    }
    // A new stack is made because the request may name one that sits in another container; storing
    // that one would make two containers share a count.
    return Add(std::make_shared<MKT_ItemCountable>(req.item->type, req.count));
  }
  return Add(req.item);
}

InstancePtr Inventory::Decrease(const ItemRequest& req) {
  FireBullet("Market/MKT_Decrease " + Quoted(name) + " " + Quoted(MKT_Manager::GetItemPath(req.item)) + " " +
             FormatNumber(req.count));
  MKT_Inventory* inv = inventory();
  if (!req.item || !inv) return nullptr;
  if (req.item->IsCountable()) {
    int k = FirstStackOf(req.item->TypeName());
    if (k < 0) return nullptr;
    CountablePtr stack = inv->countables[k];
    // Only an exact match empties a plain stack; any other amount is subtracted unchecked, so 4
    // less 6 leaves -2. Currencies keep their stack even at 0.
    if (req.count != stack->count || (stack->type && stack->type->IsVirtualOrCurrency())) {
      stack->count -= req.count;
      return stack;
    }
    return Remove(req.item);
  }
  return Remove(req.item);
}

bool Inventory::Transfer(const ItemRequest& req, Inventory& to) {
  MKT_InventoryController* mine = inventoryController.get();
  MKT_InventoryController* theirs = to.inventoryController.get();
  // A missing controller on one side leaves the decision to the other, whatever its priority.
  MKT_InventoryController* decider =
      !theirs || (mine && mine->controllerPriorityLevel >= theirs->controllerPriorityLevel) ? mine : theirs;
  if (!decider) {
    // A record without any controller cannot decide; the base rule's refusal, said once here.
    engine::Log::Info("InventoryController : Transfer function not set");
    return false;
  }
  return decider->Transfer(req, *this, to);
}

void Inventory::Reflect(engine::TypeBuilder<Inventory>& t) {
  t.Field("name", &Inventory::name)
      .Field("overwrite", &Inventory::overwrite)
      .Field("inventoryController", &Inventory::inventoryController);
}

void InventoryDefault::Reflect(engine::TypeBuilder<InventoryDefault>& t) {
  t.Field("_inventory", &InventoryDefault::_inventory);
}

}  // namespace Loom::MKT
