/*
 * Seeds the database from authored market, inventory and equipment records, then finds records and
 * items in it and runs trades given as text. Awake loads the definitions, publishes the instance
 * and calls Check, which seeds an uninitialized database and applies the overwrite records.
 * Lookups by name, holder or path go through Check first, so a reset database is filled before it
 * is read. Holder searches flatten the registry into a list of boxes and test those noted on the
 * item. Trades are parsed into words, resolved to records and a price, and passed to the market.
 */
#include "market/manager.h"

#include <charconv>
#include <sstream>

#include "db/database.h"
#include "db/database_serializer.h"
#include "engine/assets/assets.h"
#include "engine/log/log.h"
#ifdef MKT_WITH_LANG
#include "lang/dil.h"
#endif
#ifdef MKT_WITH_RENDER
#include "engine/render/immediate_gui.h"
#endif
#include "market/equipments.h"
#include "market/inventory.h"
#include "market/market.h"
#include "market/number_text.h"
#include "market/registry_asset.h"

namespace Loom::MKT {

bool MKT_Manager::ready = false;

namespace {

// A local static is built on first use, so it doesn't depend on the order of static
// initialization. It stays null until Awake assigns it.
engine::Handle<MKT_Manager>& InstanceHandle() {
  static engine::Handle<MKT_Manager> h;
  return h;
}

// A deep copy through the saved form, so the authored records stay as authored however the
// player's copy is changed (a later reset seeds from them again). Shared instances inside
// one record stay shared in the copy.
template <class T>
std::shared_ptr<T> Clone(const std::shared_ptr<T>& p) {
  // Null stays null so that CloneAll can keep an empty entry in its place.
  if (!p) return nullptr;
  try {
    return DB::DatabaseSerializer::Deserialize<T>(DB::DatabaseSerializer::Serialize<T>(*p));
  } catch (const std::exception& e) {
    engine::Log::Error("MKT_Manager: cannot copy the authored record " + p->name + ": " + e.what());
    // After a failed copy the caller gets the authored record itself, so this one is shared and
    // not separate.
    return p;
  }
}

// The result has the same length and order as `v`, nulls included, which matters because
// HardOverrideStatic pairs records by index.
template <class T>
std::vector<std::shared_ptr<T>> CloneAll(const std::vector<std::shared_ptr<T>>& v) {
  std::vector<std::shared_ptr<T>> out;
  out.reserve(v.size());
  for (const auto& p : v) out.push_back(Clone(p));
  return out;
}

// One container or slot of the registry, in search order.
struct Box {
  enum Kind { Inv, Mkt, Slot } kind;
  // The address that holder notes are compared with: the contents object for an inventory or
  // market, the slot object for a slot.
  const void* box;
  // Points into the record, so a Box must not be kept once the registry may have changed.
  const std::string* name;
  // Set for inventories and markets; null for slots, which use the two fields below instead.
  MKT_Inventory* contents = nullptr;
  MKT_Slot* slot = nullptr;
  int slotIndex = -1;
  Inventory* record = nullptr;
  Equipments* equipments = nullptr;
};

// The order built here, inventories, then markets, then equipment slots, is the rank FindHolder
// uses when an item has several holders.
std::vector<Box> Boxes() {
  std::vector<Box> out;
  DB::Database* db = DB::Database::Instance();
  for (const auto& r : db->MKT_inventories)
    if (r)
      if (MKT_Inventory* c = r->inventory()) {
        // Indexing comes before any search, since FindHolder can't see an item that has no note
        // for this container.
        c->EnsureIndexed();
        out.push_back({Box::Inv, c, &r->name, c, nullptr, -1, r.get(), nullptr});
      }
  for (const auto& r : db->MKT_markets)
    if (r)
      if (MKT_Inventory* c = r->inventory()) {
        c->EnsureIndexed();
        out.push_back({Box::Mkt, c, &r->name, c, nullptr, -1, r.get(), nullptr});
      }
  for (const auto& e : db->MKT_equipments) {
    if (!e) continue;
    const auto& slots = e->slots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
      MKT_Slot* s = slots[i].get();
      if (!s) continue;
      // A slot's item can be assigned directly, so a change is noticed here by comparing with the
      // item last indexed. An emptied slot just resets that memory; the old note stays on the item
      // and FindHolder rejects it later.
      if (s->item.get() != s->indexedItem_) {
        if (s->item) s->item->holders_.Note(s, static_cast<int>(i));
        s->indexedItem_ = s->item.get();
      }
      out.push_back({Box::Slot, s, &e->name, nullptr, s, static_cast<int>(i), nullptr, e.get()});
    }
  }
  return out;
}

struct Found {
  // Points into the vector given to FindHolder, which therefore has to outlive this result.
  const Box* box = nullptr;
  int number = 0;  // position id, or slot index
};

// The first holder in search order. Every holder has a note on the instance (made when it was
// put there, or when its container was indexed), so only the noted boxes are checked.
Found FindHolder(const std::vector<Box>& boxes, const MKT_ItemInstance* item) {
  Found best;
  // Limits the scan to boxes that rank before the best one so far. If the first note matches box
  // 4, the next note is tried against boxes 0 to 3 alone.
  std::size_t bestRank = boxes.size();
  if (!item) return best;
  for (const auto& ref : item->holders_.refs) {
    for (std::size_t i = 0; i < bestRank; ++i) {
      const Box& b = boxes[i];
      if (b.box != ref.box) continue;
      int number = 0;
      if (b.kind == Box::Slot) {
        if (b.slot->item.get() != item) continue;
        number = b.slotIndex;
      } else if (int k = b.contents->IndexOfCountable(item); k >= 0) {
        // Position ids carry the list in their sign: stacks at index 0 and 2 become 1 and 3,
        // uniques at index 0 and 1 become -1 and -2. Zero is never produced.
        number = k + 1;
      } else if (int u = b.contents->IndexOfUnique(item); u >= 0) {
        number = -(u + 1);
      } else {
        // The note is out of date: the box still exists but no longer holds the item.
        continue;
      }
      best = {&b, number};
      bestRank = i;
      break;
    }
  }
  return best;
}

// Accepts a whole number with nothing after it. from_chars doesn't take a leading plus, so that is
// skipped first. For "3x" `out` becomes 3 although the result is false, so callers must test the
// result before using the number.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && b != e;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Running one step past the end closes the last piece. Even an empty string gives one empty
  // piece, which lets SplitPath read element 0 unchecked.
  for (std::size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

// kind and container name of a path, and the number of its second piece if it has one.
struct PathParts {
  std::string kind, container;
  bool hasContainer = false, hasNumber = false;
  int number = 0;
};

// Takes "inventory:Bag@index:-2@Sword" apart into kind "inventory", container "Bag" and number -2.
// The word before the number and the trailing type name are not checked. Container names must not
// contain ':' or '@', as they would be cut there.
PathParts SplitPath(const std::string& path) {
  PathParts p;
  auto pieces = Split(path, '@');
  auto head = Split(pieces[0], ':');
  p.kind = head[0];
  if (head.size() > 1) {
    p.container = head[1];
    p.hasContainer = true;
  }
  if (pieces.size() >= 2) {
    auto second = Split(pieces[1], ':');
    if (second.size() > 1) p.hasNumber = ParseInt(second[1], p.number);
  }
  return p;
}

// True while Check runs, so a nested call from a lookup or the reset subscription returns at once
// instead of seeding again.
bool g_checking = false;

}  // namespace

MKT_Manager* MKT_Manager::Instance() { return InstanceHandle().get(); }

void MKT_Manager::Awake() {
  // Definitions register first, so that type names inside the records copied by Check can be
  // found.
  engine::Assets::LoadAll<MKT_Item>();
  // A single record authored in any of the three lists is enough to keep the registry asset from
  // being used.
  if (markets.empty() && inventories.empty() && equipments.empty() && !registryAsset.empty()) {
    // The asset is optional: a scene may author its registry on the component instead.
    bool any = false;
    for (auto* r : engine::Assets::LoadAll<MKT_Registry>()) any = any || r->name() == registryAsset;
    if (any)
      if (auto* r = engine::Assets::Load<MKT_Registry>(registryAsset)) {
        // These assignments copy pointers, so the component and the asset share the same records.
        // Check must not let play change them.
        markets = r->markets;
        inventories = r->inventories;
        equipments = r->equipments;
      }
  }
  // Has to precede Check, which does nothing without an instance.
  InstanceHandle() = engine::Handle<MKT_Manager>(this);
  // The callback captures no object and goes through Instance, so it doesn't hold a pointer to
  // this component.
  resetSubscription_ = DB::Database::onReset.Add([] { MKT_Manager::Check(); });
  Check();
}

void MKT_Manager::Update() {
#ifdef MKT_WITH_RENDER
  if (!debug) return;
  engine::ImmediateGui::Label({5, 1, 100, 30}, "# items list");
  // The heading sits at 1, rows start at 20 and advance by 15, so the third item is drawn at 50.
  float y = 20;
  for (const auto& [name, handle] : MKT_Item::All()) {
    const MKT_Item* d = handle.get();
    std::string text = name;
    if (d && d->isCountable) text += " \u00a9";
    if (d && d->isVirtualOrCurrency) text += " $";
    engine::ImmediateGui::Label({5, y, 100, 30}, std::move(text));
    y += 15;
  }
#endif
}

void MKT_Manager::OnDestroy() {
  // Zero means not subscribed, so a second call removes nothing.
  if (resetSubscription_) DB::Database::onReset.Remove(resetSubscription_);
  resetSubscription_ = 0;
}

// Brings the database into a usable state and is cheap to repeat: once it is initialized and
// `ready` is set, neither block runs. Without a manager instance it leaves the database as it is.
void MKT_Manager::Check() {
  MKT_Manager* m = Instance();
  if (!m || g_checking) return;
  g_checking = true;
  try {
    DB::Database* db = DB::Database::Instance();
    if (!db->market_manager_initialized) {
      // At this point the database points at the authored records themselves. The save and reload
      // that follow are meant to replace them with separate objects read back from the saved form.
      db->MKT_markets = m->markets;
      db->MKT_inventories = m->inventories;
      db->MKT_equipments = m->equipments;
      DB::Database::Save();
      DB::Database::Reload();
      // Fetched again so that the code below works on the database as it is after the reload.
      db = DB::Database::Instance();
      // When the save could not be read back (no writable source, a broken file), keep
      // copies of the authored registry rather than starting the player with nothing.
      if (db->MKT_markets.size() != m->markets.size() || db->MKT_inventories.size() != m->inventories.size() ||
          db->MKT_equipments.size() != m->equipments.size()) {
        engine::Log::Warning("MKT_Manager: the seeded registry did not come back from the save; using copies");
        // One differing size replaces all three lists: with 2 markets authored and 0 read back,
        // inventories and equipments are copied too.
        db->MKT_markets = CloneAll(m->markets);
        db->MKT_inventories = CloneAll(m->inventories);
        db->MKT_equipments = CloneAll(m->equipments);
      }
      db->market_manager_initialized = true;
    }
    // Nothing here clears `ready`, so overwrite records are applied on the first successful pass
    // and not again after a later reset.
    if (!ready) {
      HardOverrideStatic();
      ready = true;
    }
  } catch (...) {
    // Without this the guard would stay set after an exception and later calls would all return
    // early.
    g_checking = false;
    throw;
  }
  g_checking = false;
}

void MKT_Manager::HardOverrideStatic() {
  MKT_Manager* m = Instance();
  if (!m) return;
  DB::Database* db = DB::Database::Instance();
  auto pass = [](auto& authored, auto& saved) {
    // Records are paired by position, not by name, so the authored order has to match the saved
    // one. With 3 authored and 2 saved, the third is left out. Cloning keeps later play from
    // changing the authored record.
    for (std::size_t i = 0; i < authored.size() && i < saved.size(); ++i)
      if (authored[i] && authored[i]->overwrite) saved[i] = Clone(authored[i]);
  };
  pass(m->markets, db->MKT_markets);
  pass(m->inventories, db->MKT_inventories);
  pass(m->equipments, db->MKT_equipments);
}

std::shared_ptr<Market> MKT_Manager::GetMarket(const std::string& name) {
  Check();
  for (const auto& r : DB::Database::Instance()->MKT_markets)
    if (r && r->name == name) return r;
  return nullptr;
}

// Inventories are searched before markets, so a name used by both gives the inventory. A market
// can be returned because it is also usable as an Inventory.
std::shared_ptr<Inventory> MKT_Manager::GetInventory(const std::string& name) {
  Check();
  DB::Database* db = DB::Database::Instance();
  for (const auto& r : db->MKT_inventories)
    if (r && r->name == name) return r;
  for (const auto& r : db->MKT_markets)
    if (r && r->name == name) return r;
  return nullptr;
}

std::shared_ptr<Equipments> MKT_Manager::GetEquipments(const std::string& name) {
  Check();
  for (const auto& r : DB::Database::Instance()->MKT_equipments)
    if (r && r->name == name) return r;
  return nullptr;
}

// Nothing is filtered, so an instance held by two records appears twice.
std::vector<InstancePtr> MKT_Manager::GetAllItems() {
  Check();
  std::vector<InstancePtr> out;
  DB::Database* db = DB::Database::Instance();
  for (const auto& r : db->MKT_inventories)
    if (r)
      for (auto& i : r->GetAllItems()) out.push_back(i);
  for (const auto& r : db->MKT_markets)
    if (r)
      for (auto& i : r->GetAllItems()) out.push_back(i);
  for (const auto& e : db->MKT_equipments)
    if (e)
      for (const auto& s : e->slots())
        if (s && s->item) out.push_back(s->item);
  return out;
}

std::shared_ptr<Inventory> MKT_Manager::GetItemInventory(const MKT_ItemInstance* item) {
  Check();
  auto boxes = Boxes();
  Found f = FindHolder(boxes, item);
  // Slots rank last, so a slot result means that no noted inventory or market holds the item.
  if (!f.box || f.box->kind == Box::Slot) return nullptr;
  DB::Database* db = DB::Database::Instance();
  // The box has a raw pointer; these loops find the shared pointer that owns the same record.
  for (const auto& r : db->MKT_inventories)
    if (r.get() == f.box->record) return r;
  for (const auto& r : db->MKT_markets)
    if (r.get() == f.box->record) return r;
  return nullptr;
}

// Searches market stock directly and ignores rank, so it finds the market even when an inventory
// holds the same instance.
std::shared_ptr<Market> MKT_Manager::GetItemMarket(const MKT_ItemInstance* item) {
  Check();
  if (!item) return nullptr;
  for (const auto& r : DB::Database::Instance()->MKT_markets)
    if (MKT_Inventory* c = r ? r->inventory() : nullptr)
      if (c->IndexOfCountable(item) >= 0 || c->IndexOfUnique(item) >= 0) return r;
  return nullptr;
}

SlotPtr MKT_Manager::GetItemSlot(const MKT_ItemInstance* item) {
  Check();
  if (!item) return nullptr;
  for (const auto& e : DB::Database::Instance()->MKT_equipments)
    if (e)
      for (const auto& s : e->slots())
        if (s && s->item.get() == item) return s;
  return nullptr;
}

// Goes from item to slot to owner, so an item in several slots yields the owner of the first.
std::shared_ptr<Equipments> MKT_Manager::GetItemEquipments(const MKT_ItemInstance* item) {
  SlotPtr s = GetItemSlot(item);
  return s ? GetSlotEquipments(s.get()) : nullptr;
}

std::shared_ptr<Equipments> MKT_Manager::GetSlotEquipments(const MKT_Slot* slot) {
  Check();
  if (!slot) return nullptr;
  for (const auto& e : DB::Database::Instance()->MKT_equipments)
    if (e)
      for (const auto& s : e->slots())
        if (s.get() == slot) return e;
  return nullptr;
}

// Builds the text that the ParsePath overloads read. The second unique of type Sword in inventory
// Bag gives "inventory:Bag@index:-2@Sword". An item held nowhere gets its identity number after
// "null:", which tells two such items of one type apart.
std::string MKT_Manager::GetItemPath(const MKT_ItemInstance* item) {
  if (!item) return "null:null@null:null@null";
  Check();
  auto boxes = Boxes();
  Found f = FindHolder(boxes, item);
  if (!f.box) return "null:" + std::to_string(item->IdentityNumber()) + "@null:null@" + item->TypeName();
  const char* kind = f.box->kind == Box::Inv ? "inventory:" : f.box->kind == Box::Mkt ? "market:" : "equipments:";
  const char* label = f.box->kind == Box::Slot ? "@slot:" : "@index:";
  return kind + *f.box->name + label + std::to_string(f.number) + "@" + item->TypeName();
}

// Both outputs are cleared first. A known container with no readable number leaves `inventory` set
// and `item` null. The path names a position, so after the contents shift it can lead to a
// different item.
void MKT_Manager::ParsePath(const std::string& path, std::shared_ptr<Inventory>& inventory, InstancePtr& item) {
  Check();
  inventory = nullptr;
  item = nullptr;
  PathParts p = SplitPath(path);
  if (p.kind != "inventory" || !p.hasContainer) return;
  // This lookup falls back to markets, so an "inventory:" path with a market's name resolves to
  // that market.
  inventory = GetInventory(p.container);
  if (inventory && p.hasNumber) item = inventory->GetAtPosition(p.number);
}

void MKT_Manager::ParsePath(const std::string& path, std::shared_ptr<Market>& market, InstancePtr& item) {
  Check();
  market = nullptr;
  item = nullptr;
  PathParts p = SplitPath(path);
  if (p.kind != "market" || !p.hasContainer) return;
  market = GetMarket(p.container);
  if (market && p.hasNumber) item = market->GetAtPosition(p.number);
}

// Unlike the other two overloads, this one sets its outputs together or leaves them all null with
// -1. An empty slot counts as success and gives a null item with the slot's number.
int MKT_Manager::ParsePath(const std::string& path, std::shared_ptr<Equipments>& equipments, SlotPtr& slot,
                           InstancePtr& item) {
  Check();
  equipments = nullptr;
  slot = nullptr;
  item = nullptr;
  PathParts p = SplitPath(path);
  if (p.kind != "equipments" || !p.hasContainer || !p.hasNumber) return -1;
  auto e = GetEquipments(p.container);
  SlotPtr s = e ? e->GetSlot(p.number) : nullptr;
  if (!s) return -1;
  equipments = e;
  slot = s;
  item = s->item;
  return p.number;
}

std::string MKT_Manager::Translate(const std::string& text) {
#ifdef MKT_WITH_LANG
  if (DIL::Dil* dil = DIL::Dil::Instance()) return dil->Translate(text, /*noError=*/true);
#endif
  return text;
}

// ---- One-argument operations for event lists and scripts ----

namespace {

struct TradeArgs {
  std::string market, item, inventory = "Inventory", currency;
  float count = 1;
};

// Words are split at whitespace, so names containing spaces can't be passed. "Shop Sword 2" gives
// market Shop, item Sword and count 2, keeps "Inventory" as the inventory and leaves the currency
// empty.
bool ParseTrade(const std::string& args, TradeArgs& t, const char* op) {
  std::istringstream in(args);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  if (w.size() < 2) {
    engine::Log::Warning(std::string("MKT_Manager.") + op + ": expected \"MARKET ITEM [COUNT] [INVENTORY] [CURRENCY]\", got '" + args + "'");
    return false;
  }
  t.market = w[0];
  t.item = w[1];
  if (w.size() > 2) {
    const char* b = w[2].data();
    auto r = std::from_chars(b, b + w[2].size(), t.count);
    // The whole word must be used up, so "2x" is refused instead of being read as 2.
    if (r.ec != std::errc() || r.ptr != b + w[2].size()) {
      engine::Log::Warning(std::string("MKT_Manager.") + op + ": count '" + w[2] + "' is not a number");
      return false;
    }
  }
  if (w.size() > 3) t.inventory = w[3];
  if (w.size() > 4) t.currency = w[4];
  return true;
}

struct Trade {
  MarketPtr market;
  InventoryPtr inventory;
  InstancePtr product;
  PricePtr price;
};

// Turns names into records, stopping with a warning at the first one that fails. `t` must be
// freshly made, because the later tests take a non-null product or price as found by this call.
bool Resolve(const TradeArgs& a, bool selling, Trade& t, const char* op) {
  auto fail = [&](const std::string& why) {
    engine::Log::Warning(std::string("MKT_Manager.") + op + ": " + why);
    return false;
  };
  t.market = MKT_Manager::GetMarket(a.market);
  if (!t.market) return fail("no market named " + a.market);
  t.inventory = MKT_Manager::GetInventory(a.inventory);
  if (!t.inventory) return fail("no inventory named " + a.inventory);
  MKT_Item* def = MKT_Item::Find(a.item);
  if (!def) return fail("no item named " + a.item);
  MKT_ItemType type(def);
  if (selling) {
    // A sale takes the instance the inventory holds; a purchase looks in the market's stock.
    t.product = t.inventory->GetItem(type);
  } else if (MKT_MarketInstance* s = t.market->stock()) {
    // A unique product's own item first (what the player sees first), else any stock.
    for (int k : s->ProductsOfType(a.item))
      if (auto* up = dynamic_cast<MKT_ProductUnique*>(s->products[k].get()); up && up->item && t.market->Exist(up->item.get())) {
        // Reached just for an item that is still in stock, since a product entry may remain after
        // its item has gone.
        t.product = up->item;
        break;
      }
    if (!t.product) t.product = t.market->GetItemForNormalProduct(type);
  }
  if (!t.product) return fail(a.item + (selling ? " is not in " + a.inventory : " is not in stock at " + a.market));
  const auto* prices = t.market->PricesFor(*t.product, selling);
  if (!prices || prices->empty()) return fail(a.item + " has no price at " + a.market);
  if (a.currency.empty()) {
    // With no currency named, the first listed price decides.
    t.price = prices->front();
  } else {
    for (const auto& p : *prices)
      if (p && TypeName(p->currency) == a.currency) {
        t.price = p;
        break;
      }
  }
  // Also catches a null first entry in the list, not just a currency that didn't match.
  if (!t.price || !t.price->currency) return fail(a.item + " has no price in " + (a.currency.empty() ? "any currency" : a.currency));
  return true;
}

}  // namespace

bool MKT_Manager::Buy(const std::string& args) {
  TradeArgs a;
  Trade t;
  if (!ParseTrade(args, a, "Buy") || !Resolve(a, false, t, "Buy")) return false;
  InstancePtr money = t.inventory->GetItem(*t.price->currency);
  // A buyer without this currency gets an empty stack in the request, so that it still names the
  // currency. The amount asked is the total: 3 items at 5 each make 15.
  if (!money) money = std::make_shared<MKT_ItemCountable>(t.price->currency, 0.0f);
  return t.market->Buy(ItemRequest(t.product, a.count), *t.inventory, ItemRequest(money, a.count * t.price->price));
}

bool MKT_Manager::Sell(const std::string& args) {
  TradeArgs a;
  Trade t;
  if (!ParseTrade(args, a, "Sell") || !Resolve(a, true, t, "Sell")) return false;
  // The money comes from the market here, and the total uses `priceForGet` in place of `price`.
  InstancePtr money = t.market->GetItem(*t.price->currency);
  if (!money) money = std::make_shared<MKT_ItemCountable>(t.price->currency, 0.0f);
  return t.market->Sell(ItemRequest(t.product, a.count), *t.inventory, ItemRequest(money, a.count * t.price->priceForGet));
}

bool MKT_Manager::AddToCart(const std::string& args) {
  TradeArgs a;
  Trade t;
  if (!ParseTrade(args, a, "AddToCart") || !Resolve(a, false, t, "AddToCart")) return false;
  InstancePtr money = t.inventory->GetItem(*t.price->currency);
  return t.market->AddToCart(ItemRequest(t.product, a.count), *t.inventory, ItemRequest(money, a.count * t.price->price));
}

// Carts are stored by inventory and their lines carry market names, so the call takes the
// inventory and no particular market.
bool MKT_Manager::BuyCart(const std::string& inventory) {
  auto inv = GetInventory(inventory);
  if (!inv) {
    engine::Log::Warning("MKT_Manager.BuyCart: no inventory named " + inventory);
    return false;
  }
  return Market::BuyCart(*inv);
}

void MKT_Manager::ClearCart(const std::string& inventory) {
  if (auto inv = GetInventory(inventory)) Market::ClearCart(*inv);
  else engine::Log::Warning("MKT_Manager.ClearCart: no inventory named " + inventory);
}

// Reads the database without calling Check, so looking at the contents doesn't seed it.
std::map<std::string, std::vector<std::string>> MKT_Manager::contents() const {
  std::map<std::string, std::vector<std::string>> out;
  DB::Database* db = DB::Database::Instance();
  auto list = [](const Inventory& r) {
    std::vector<std::string> lines;
    if (MKT_Inventory* c = r.inventory()) {
      for (const auto& s : c->countables)
        if (s) lines.push_back(s->TypeName() + " x" + FormatNumber(s->count));
      for (const auto& u : c->uniques)
        if (u) lines.push_back(u->TypeName());
    }
    return lines;
  };
  for (const auto& r : db->MKT_inventories)
    if (r) out["inventory:" + r->name] = list(*r);
  // The prefix keeps a market and an inventory of the same name apart. Two markets with one name
  // share a key, and the later list replaces the earlier one.
  for (const auto& r : db->MKT_markets)
    if (r) out["market:" + r->name] = list(*r);
  for (const auto& e : db->MKT_equipments) {
    if (!e) continue;
    // Taken by reference and appended to, so equipments with the same name end up in one list.
    auto& lines = out["equipments:" + e->name];
    for (const auto& s : e->slots()) {
      if (!s) continue;
      std::string what = "empty";
      // The cast gives null for an empty slot as well as for a unique item; the next test
      // separates the two.
      if (auto c = AsCountable(s->item)) what = c->TypeName() + " x" + FormatNumber(c->count);
      else if (s->item) what = s->item->TypeName();
      lines.push_back(s->name + ": " + what);
    }
  }
  return out;
}

std::map<std::string, std::vector<std::string>> MKT_Manager::cartLines() const {
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& [inv, lines] : DB::Database::Instance()->carts) {
    // Creates the entry before reading lines, so an inventory with an empty cart is still listed.
    auto& v = out[inv];
    for (const auto& l : lines)
      if (l)
        v.push_back(l->market + " " + (l->product.item ? l->product.item->TypeName() : "?") + " x" +
                    FormatNumber(l->product.count) + " for " + FormatNumber(l->currency.count) + " " +
                    (l->currency.item ? l->currency.item->TypeName() : "?"));
  }
  return out;
}

void MKT_Manager::Reflect(engine::TypeBuilder<MKT_Manager>& t) {
  t.Field("markets", &MKT_Manager::markets)
      .Field("inventories", &MKT_Manager::inventories)
      .Field("equipments", &MKT_Manager::equipments)
      .Field("debug", &MKT_Manager::debug)
      .Field("registryAsset", &MKT_Manager::registryAsset);
  t.ReadOnly("contents", &MKT_Manager::contents);
  t.ReadOnly("cartLines", &MKT_Manager::cartLines);
  // `ready` is static, so a small function stands in for the member pointer the other entries use.
  t.ReadOnly("ready", [](const MKT_Manager&) { return MKT_Manager::ready; });
  t.Method("Buy", &MKT_Manager::Buy)
      .Method("Sell", &MKT_Manager::Sell)
      .Method("AddToCart", &MKT_Manager::AddToCart)
      .Method("BuyCart", &MKT_Manager::BuyCart)
      .Method("ClearCart", &MKT_Manager::ClearCart)
      .Method("HardOverride", &MKT_Manager::HardOverride);
}

}  // namespace Loom::MKT
