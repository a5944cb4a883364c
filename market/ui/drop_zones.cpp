/*
 * Runs drag and drop between inventory, market, cart and equipment views, and fills those views
 * with entries cloned from a prototype. A Draggable carries the shared state of one drag: the gap,
 * the list the gap is in, the list to return to and the zone it came from. Zones change that state
 * on enter, exit and drop, and the end of the drag reads it, so a drop must be handled before
 * OnEndDrag. Entries are tied to data by name, such as Item12 or Product3, and each drop handler
 * parses the id back out of the name.
 */
#include "market/ui/drop_zones.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "db/database.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "market/bullets.h"
#include "market/equipment_controller.h"
#include "market/manager.h"
#include "market/ui/market_inventory_menu.h"

namespace Loom::MKT {

namespace {

// Returns the object's CanvasGroup and adds one when there is none, so callers can use the result
// without a null check.
engine::CanvasGroup* GroupOf(engine::GameObject& o) {
  auto* g = o.GetComponent<engine::CanvasGroup>();
  return g ? g : o.AddComponent<engine::CanvasGroup>();
}

// Searching backwards from position 0 can only match at the start of the name, so this is a prefix
// test. The loop walks the live child list, so it relies on Destroy not removing the child from
// that list at once.
void DestroyChildrenNamed(engine::GameObject& parent, std::string_view prefix) {
  for (const auto& c : parent.children())
    if (c->name().rfind(prefix, 0) == 0) parent.scene().Destroy(c.get());
}

// The ids of the shown children named with `prefix`, in child order.
std::vector<int> IdsInOrder(const engine::GameObject& parent, std::string_view prefix) {
  // Being destroyed counts as gone here, because a destroyed entry can still be among the
  // children. A name that holds the prefix but gives no id is skipped as well, so the result can
  // be shorter than the number of matching children.
  std::vector<int> ids;
  for (const auto& c : parent.children()) {
    if (!c->activeSelf() || c->IsBeingDestroyed() || c->name().find(prefix) == std::string::npos) continue;
    if (auto id = ParseEntryId(c->name(), prefix)) ids.push_back(*id);
  }
  return ids;
}

// One matching filter is enough to hide an item, so adding filters can only narrow a list. Handles
// whose filter is gone are skipped, and an empty filter list hides nothing.
bool AnyFilters(const std::vector<engine::Handle<MKT_Filter>>& filters, const InstancePtr& item) {
  for (const auto& f : filters)
    if (f && f->isFiltered(item)) return true;
  return false;
}

// Keeps a filter from being listed twice, so that adding it again changes nothing.
void AddUnique(std::vector<engine::Handle<MKT_Filter>>& filters, MKT_Filter* f) {
  for (const auto& h : filters)
    if (h.get() == f) return;
  filters.emplace_back(f);
}

// Also sweeps out handles whose filter no longer exists, whichever filter was asked for. With a
// null argument that sweep is the whole effect.
void Remove(std::vector<engine::Handle<MKT_Filter>>& filters, MKT_Filter* f) {
  filters.erase(std::remove_if(filters.begin(), filters.end(), [f](const auto& h) { return h.get() == f || !h; }),
                filters.end());
}

// The inventory menu the dragged entry's list belongs to.
MKT_InventoryMenu* MenuOfSource(const Draggable& d) {
  // An inventory list answers with its own menu link, even when that link is null. For another
  // kind of source the search goes upwards from the parent the entry would return to, because the
  // entry itself has been moved out to the canvas by now.
  if (d.from)
    if (auto* z = dynamic_cast<MKT_InventoryDropZone*>(d.from.get())) return z->inventoryMenu.get();
  if (d.parentToReturnTo) return d.parentToReturnTo->GetComponentInParent<MKT_InventoryMenu>();
  return nullptr;
}

}  // namespace

// ---- Draggable ----

int Draggable::DropIndex() const { return placeholder ? placeholder->GetSiblingIndex() : -1; }

// Starts a drag by leaving a gap of the same size in the list and lifting the entry out onto the
// canvas. dragging_ becomes true only once the market is ready and a parent exists; until then the
// other drag handlers and the zones ignore this entry.
void Draggable::OnBeginDrag(engine::PointerEventData& e) {
  dragging_ = false;
  if (!MKT_Manager::ready) {
    FireBullet("MessageBoxWarning " + Quoted("The market is not ready yet"));
    return;
  }
  engine::GameObject& self = gameObject();
  engine::GameObject* parent = self.parent();
  if (!parent) return;
  dragging_ = true;
  engine::GameObject* gap = engine::GameObject::Create("Placeholder", parent, engine::TypeInfoOf<engine::RectTransform>());
  // The gap copies the entry's preferred width (axis 0) and height (axis 1), so the neighbours
  // stay put when the entry leaves the layout. The zero flexible sizes below stop the layout from
  // stretching the gap into spare room.
  auto* le = gap->AddComponent<engine::LayoutElement>();
  if (auto* rt = dynamic_cast<engine::RectTransform*>(&self.transform())) {
    le->SetPreferredWidth(engine::LayoutUtility::GetPreferredSize(*rt, 0));
    le->SetPreferredHeight(engine::LayoutUtility::GetPreferredSize(*rt, 1));
  }
  le->SetFlexibleWidth(0);
  le->SetFlexibleHeight(0);
  // Read while the entry is still in the list; after the move to the canvas its sibling index
  // would refer to another parent.
  gap->SetSiblingIndex(self.GetSiblingIndex());
  placeholder = gap;
  parentToReturnTo = parent;
  placeholderParent = parent;
  // The source zone is found by searching up the parents, so this must come before SetParent takes
  // the entry out of that zone.
  from = self.GetComponentInParent<DropZone>();
  // Directly under the canvas and last among its children, the entry is drawn over the lists and
  // is no longer placed by their layout.
  self.SetParent(CanvasObjectOf(self), true);
  self.SetAsLastSibling();
  // Otherwise the entry under the pointer would catch the raycasts itself and the zone below would
  // get no enter or drop event. OnEndDrag turns this back on.
  GroupOf(self)->blocksRaycasts = false;
}

// Moves the entry with the pointer, then moves the gap: first into the list that the zones last
// chose through placeholderParent, then to the index that fits the pointer's x position.
void Draggable::OnDrag(engine::PointerEventData& e) {
  if (!dragging_) return;
  // Pointer coordinates are used directly as a world position, which fits a canvas whose world
  // units are screen pixels.
  transform().SetPosition({e.position.x, e.position.y, 0});
  if (!placeholder || !placeholderParent) return;
  if (placeholder->parent() != placeholderParent.get()) placeholder->SetParent(placeholderParent.get(), false);
  // Compared in the list's own space: the children's local positions are what the layout
  // wrote, so no world position has to be worked out per child on every pointer move.
  const float pointerX = placeholderParent->transform().InverseTransformPoint({e.position.x, e.position.y, 0}).x;
  // The buffer is a member, so its capacity is kept between pointer moves instead of being
  // allocated again on each one.
  std::vector<float>& xs = xs_;
  xs.clear();
  xs.reserve(placeholderParent->childCount());
  // The gap's own position is in the list too, and now records where. With children at x 50, 150
  // and 250 and the gap in the middle, now is 1. It stays -1 if the gap is not found among the
  // children.
  int now = -1;
  for (const auto& c : placeholderParent->children()) {
    if (c.get() == placeholder.get()) now = static_cast<int>(xs.size());
    xs.push_back(c->transform().localPosition().x);
  }
  const int next = GapIndexFor(xs, pointerX, now);
  // An unchanged index leaves the list alone, so its layout stays as it is.
  if (next != now) placeholder->SetSiblingIndex(next);
}

// Ends the drag after a zone has had its chance to take the drop. An entry that was not consumed
// goes to parentToReturnTo, which is still its old list unless a zone changed it, and the zone
// around that place is then told through OnMoved.
void Draggable::OnEndDrag(engine::PointerEventData& e) {
  if (!dragging_) return;
  dragging_ = false;
  engine::GameObject& self = gameObject();
  // The index is read first, because the gap is hidden and destroyed just below.
  int at = DropIndex();
  if (placeholder) {
    placeholder->SetActive(false);
    scene().Destroy(placeholder.get());
  }
  GroupOf(self)->blocksRaycasts = true;
  // A zone that took the drop may have removed the entry already.
  if (self.IsBeingDestroyed()) return;
  if (parentToReturnTo) {
    // The gap's index means something only in the list the gap was in, so it is applied when that
    // is also the list the entry returns to. If the drop was refused over another list, the entry
    // keeps the place SetParent gave it.
    self.SetParent(parentToReturnTo.get(), false);
    if (at >= 0 && placeholder && placeholder->parent() == parentToReturnTo.get()) self.SetSiblingIndex(at);
  }
  // Looked up after the entry has its new parent, so this finds the zone it landed in and not
  // necessarily the one it came from. List zones save their order here, a slot puts its entry back
  // in the middle.
  if (DropZone* zone = self.GetComponentInParent<DropZone>()) zone->OnMoved(*this);
}

void Draggable::Reflect(engine::TypeBuilder<Draggable>& t) {
  t.Field("parentToReturnTo", &Draggable::parentToReturnTo)
      .Field("placeholderParent", &Draggable::placeholderParent)
      .Field("placeholder", &Draggable::placeholder)
      .Field("from", &Draggable::from);
}

// ---- GhostDraggable ----

void GhostDraggable::OnBeginDrag(engine::PointerEventData& e) {
  // Here a copy of the entry stays behind as the gap, and the original is the one that moves.
  // Without a parent no copy is made, Ghost stays unset and the other two handlers do nothing.
  engine::GameObject& self = gameObject();
  engine::GameObject* parent = self.parent();
  if (!parent) return;
  int at = self.GetSiblingIndex();
  engine::GameObject* ghost = scene().Instantiate(self, parent);
  // The copy only holds the place: it must not start drags of its own.
  if (auto* g = ghost->GetComponent<GhostDraggable>()) g->SetEnabled(false);
  // Gives the copy the original's exact name and place, so the list looks the same by name and
  // order while the original is away.
  ghost->setName(self.name());
  ghost->SetSiblingIndex(at);
  Ghost = ghost;
  self.SetParent(CanvasObjectOf(self), true);
  self.SetAsLastSibling();
  GroupOf(self)->blocksRaycasts = false;
}

void GhostDraggable::OnDrag(engine::PointerEventData& e) {
  if (Ghost) transform().SetPosition({e.position.x, e.position.y, 0});
}

// Puts the original back where the copy stands, including its local position and sibling index,
// and then removes the copy. All three are read from Ghost, so it has to be destroyed last.
void GhostDraggable::OnEndDrag(engine::PointerEventData& e) {
  if (!Ghost) return;
  engine::GameObject& self = gameObject();
  GroupOf(self)->blocksRaycasts = true;
  if (!self.IsBeingDestroyed()) {
    self.SetParent(Ghost->parent(), false);
    self.transform().SetLocalPosition(Ghost->transform().localPosition());
    self.SetSiblingIndex(Ghost->GetSiblingIndex());
  }
  scene().Destroy(Ghost.get());
  // Cleared at once, so a further OnDrag or OnEndDrag does nothing until a new drag starts.
  Ghost = nullptr;
}

// Ghost exists only during a drag and is not offered to reflection.
void GhostDraggable::Reflect(engine::TypeBuilder<GhostDraggable>& t) {}

// ---- DropZone ----

engine::GameObject& DropZone::targetObject() const { return target ? *target : gameObject(); }

namespace {
// Gives null unless the pointer carries a Draggable whose drag really began. A drag turned down at
// the start, for instance because the market was not ready, therefore has no effect on the zones.
Draggable* DraggedEntry(engine::PointerEventData& e) {
  if (!e.pointerDrag) return nullptr;
  auto* d = e.pointerDrag->GetComponent<Draggable>();
  return d && d->dragging() ? d : nullptr;
}
}  // namespace

void DropZone::OnDrop(engine::PointerEventData& e) {
  if (Draggable* d = DraggedEntry(e)) OnDropped(*d);
}

// Only the target is changed here; the gap itself moves into this list on the next OnDrag.
// Subclasses react through OnEnter and need not handle the gap.
void DropZone::OnPointerEnter(engine::PointerEventData& e) {
  if (Draggable* d = DraggedEntry(e)) {
    d->placeholderParent = &targetObject();
    OnEnter(*d);
  }
}

void DropZone::OnPointerExit(engine::PointerEventData& e) {
  Draggable* d = DraggedEntry(e);
  // The gap may already have been claimed by another zone whose enter event came before this exit.
  // Resetting it then would pull it out of the list the pointer is now over, so the exit counts
  // only while this zone still holds the claim.
  if (d && d->placeholderParent.get() == &targetObject()) {
    d->placeholderParent = d->parentToReturnTo;
    OnExit(*d);
  }
}

// The basic drop adopts the entry: OnEndDrag will place it in this zone's list. The market,
// inventory, cart and slot zones replace this and leave parentToReturnTo alone, so there an entry
// is either consumed or goes back.
void DropZone::OnDropped(Draggable& d) { d.parentToReturnTo = &targetObject(); }

// Removes the entry and its gap once the drop has been passed on to a panel. OnEndDrag sees that
// the entry is being destroyed and stops before moving it. Anything needed from the entry, such as
// its name or DropIndex(), must be read before this call.
void DropZone::Consume(Draggable& d) {
  if (d.placeholder) scene().Destroy(d.placeholder.get());
  scene().Destroy(&d.gameObject());
}

// parentToReturnTo is not touched, so the end of the drag takes the entry back to its source.
// Returning nothing lets handlers write return Refuse(d) as their early way out.
void DropZone::Refuse(Draggable& d) {
  d.placeholderParent = d.parentToReturnTo;
  FireBullet("MessageBoxWarning " + Quoted("This item cannot go there"));
}

void DropZone::Reflect(engine::TypeBuilder<DropZone>& t) {
  // These two are registered on the base type; the derived zones below register only what they
  // add.
  t.Field("target", &DropZone::target).Method("Reflesh", &DropZone::Reflesh);
}

// ---- inventory list ----

std::shared_ptr<Inventory> MKT_InventoryDropZone::inventory() const {
  return inventoryMenu ? inventoryMenu->inventory() : nullptr;
}

// Goes through ready_ on each enable instead of refreshing directly, so the list is also brought
// up to date after having been hidden.
void MKT_InventoryDropZone::OnEnable() {
  ready_.RefleshWhenReady(*this, [this] { Reflesh(); });
}

// Brings the shown entries in line with the inventory: reuses what it can, clones the rest,
// destroys leftovers and then corrects the order. With entries for ids 3, 5 and 8 and item 5 taken
// away, 3 and 8 are kept, the object for 5 is destroyed and nothing is cloned.
void MKT_InventoryDropZone::Reflesh() {
  if (prototype) prototype->SetActive(false);
  std::string name = inventoryMenu ? inventoryMenu->inventory_name : std::string();
  auto inv = inventory();
  if (!inv) {
    engine::Log::Error("inventory not found : " + name);
    return;
  }
  engine::GameObject& list = targetObject();
  // An entry that still shows the same instance at the same id is kept: a refresh after one
  // change clones only what changed, so big inventories stay cheap to show. Entries this
  // zone did not make (or that moved away or are going) are not reused.
  std::unordered_map<int, std::size_t> byId;
  // Maps an id to its index in entries_, listing only entries that are fit for reuse. Since
  // entries_ is replaced near the end, these indexes are valid only until then.
  byId.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& k = entries_[i];
    if (k.object && k.object->parent() == &list && !k.object->IsBeingDestroyed() && k.object->activeSelf())
      byId.emplace(k.id, i);
  }
  std::vector<Entry> kept;
  kept.reserve(entries_.size() + 1);
  // Counts real clones in this refresh; reused entries do not add to it.
  clonedOnLastRefresh = 0;
  // Kept entries show names in the language they were made in; after a switch they are told
  // their item again.
  DB::Database* db = DB::Database::Instance();
  // Without a database the language counts as 0, so a database that appears later with another
  // language also leads to relabelling.
  const int language = db ? db->Language : 0;
  const bool relabel = language != shownLanguage_;
  shownLanguage_ = language;
  // Without a prototype nothing is kept, so the clean-up below removes all children whose names
  // start with Item.
  if (prototype) {
    for (int id : inv->GetPositions()) {
      InstancePtr item = inv->GetAtPosition(id);
      if (!item || AnyFilters(filters, item)) continue;
      engine::GameObject* e = nullptr;
      // The id alone is not enough, because a position may hold another item by now. Comparing the
      // instance pointer as well makes such an entry be cloned anew.
      if (auto it = byId.find(id); it != byId.end() && entries_[it->second].item == item.get()) {
        e = entries_[it->second].object.get();
        // A unique item is the same as before; a stack's count may have changed.
        if (item->IsCountable() || relabel) BroadcastItem(*e, item);
      } else {
        e = scene().Instantiate(*prototype, &list);
        // The name is more than a label: drops, reordering and the clean-up below read the id or
        // the prefix from it.
        e->setName("Item" + std::to_string(id));
        e->SetActive(true);
        BroadcastItem(*e, item);
        // The callback holds a handle, not a bare this, since it may run after the zone is gone.
        // It passes the id and not the item, so Tap looks up what is there at that moment.
        engine::Handle<MKT_InventoryDropZone> self(this);
        OnTap(*e, [self, id] {
          if (self) self->Tap(id);
        });
        ++clonedOnLastRefresh;
      }
      kept.push_back({id, engine::Handle<engine::GameObject>(e), item.get()});
    }
  }
  // Everything else named as an entry goes: old entries, and entries made elsewhere.
  std::unordered_set<const engine::GameObject*> keep;
  keep.reserve(kept.size());
  for (const Entry& k : kept) keep.insert(k.object.get());
  for (const auto& c : list.children())
    if (!keep.count(c.get()) && c->name().rfind("Item", 0) == 0) scene().Destroy(c.get());
  // The wanted order is collected before kept is moved into entries_, because kept must not be
  // read after that.
  std::vector<engine::GameObject*> order;
  order.reserve(kept.size());
  for (const Entry& k : kept) order.push_back(k.object.get());
  entries_ = std::move(kept);
  const int made = static_cast<int>(order.size());
  // Put the entries in the inventory's order, moving them only when it differs.
  std::size_t k = 0;
  bool inOrder = true;
  for (const auto& c : list.children()) {
    // Objects destroyed just above may still be among the children, so they are passed over and do
    // not count as being out of order.
    if (c->name().rfind("Item", 0) != 0 || c->IsBeingDestroyed()) continue;
    if (k >= order.size() || c.get() != order[k]) {
      inOrder = false;
      break;
    }
    ++k;
  }
  // The second test catches a list that ended before all wanted entries were met. Moving each
  // entry to the end in turn gives the right order: with A, C, B shown and A, B, C wanted, the
  // three moves end in A, B, C.
  if (!inOrder || k != order.size())
    for (engine::GameObject* e : order) e->SetAsLastSibling();
  if (empty) empty->SetActive(made == 0);
}

// Offers the action that suits the open menus, checked in this order: selling when a market menu
// is on the canvas, transfer when another inventory menu is, and otherwise equipping. A missing
// inventory, menu or item ends it silently.
void MKT_InventoryDropZone::Tap(int id) {
  auto inv = inventory();
  if (!inv || !inventoryMenu) return;
  InstancePtr item = inv->GetAtPosition(id);
  if (!item) return;
  MKT_ItemInfoPanel* menuInfo = inventoryMenu->infoPanel.get();
  auto markets = OnCanvas<MKT_MarketMenu>(gameObject());
  if (!markets.empty()) {
    if (!menuInfo) return;
    menuInfo->Show(item);
    engine::Handle<MKT_MarketMenu> mm(markets.front());
    // Runs later, when the panel's button is used, so the menu is held by handle and the inventory
    // and item are captured. The flag is true for a sale, which passes the item and no product;
    // buying passes a product and false.
    menuInfo->SetFunction(SellText, [mm, inv, item] {
      if (mm) OpenExchange(mm->exchangePanel.get(), mm->market(), inv, nullptr, item, true, 0);
    });
    menuInfo->AutoClick(autoClickToInfoPanelFunction);
    return;
  }
  if (MKT_InventoryMenu* other = OtherInventoryMenu(gameObject(), inventoryMenu.get())) {
    if (!menuInfo) return;
    menuInfo->Show(item);
    engine::Handle<MKT_InventoryMenu> own(inventoryMenu.get());
    // The target inventory is fixed at the time of the tap; later changes to the other menu do not
    // redirect the transfer.
    auto to = other->inventory();
    menuInfo->SetFunction(TransferText, [own, inv, to, item] {
      if (own) OpenTransfer(own->transferPanel.get(), inv, to, item, 0);
    });
    menuInfo->AutoClick(autoClickToInfoPanelFunction);
    return;
  }
  if (infoPanel) OfferEquip(gameObject(), inv, item, infoPanel.get(), EquipText, autoClickToInfoPanelFunction);
}

// Picks the operation from the kind of zone the entry came from: transfer from an inventory or a
// market editor, purchase from a market list, de-equip from a slot. An unknown or missing source
// fails all the casts and ends in Refuse.
void MKT_InventoryDropZone::OnDropped(Draggable& d) {
  DropZone* src = d.from.get();
  auto inv = inventory();
  // Taken now, because Consume destroys the gap that holds this index. It is -1 when there is no
  // gap.
  int index = d.DropIndex();
  auto id = ParseEntryId(d.gameObject().name(), "Item");
  if (src == this) return;  // reorder: the end of the drag saves the order
  if (!inv) return Refuse(d);
  if (auto* other = dynamic_cast<MKT_InventoryDropZone*>(src)) {
    auto from = other->inventory();
    InstancePtr item = from && id ? from->GetAtPosition(*id) : nullptr;
    if (!item) return Refuse(d);
    // Uses the source menu's transfer panel, while the market editor case below uses this list's
    // own. The panel is opened first and the dragged entry is then removed.
    OpenTransfer(other->inventoryMenu ? other->inventoryMenu->transferPanel.get() : nullptr, from, inv, item, index);
    return Consume(d);
  }
  if (auto* editor = dynamic_cast<MKT_MarketInventoryMenu*>(src)) {
    auto m = editor->market();
    InstancePtr item = m && id ? m->GetAtPosition(*id) : nullptr;
    if (!item || !inventoryMenu) return Refuse(d);
    OpenTransfer(inventoryMenu->transferPanel.get(), m, inv, item, index);
    return Consume(d);
  }
  if (auto* mz = dynamic_cast<MKT_MarketDropZone*>(src)) {
    auto m = mz->market();
    // Market entries are named with another prefix, so the id parsed above does not serve here.
    auto pid = ParseEntryId(d.gameObject().name(), "Product");
    ProductPtr product = m && pid ? m->GetProductAtPosition(*pid) : nullptr;
    if (!product || !mz->marketMenu) return Refuse(d);
    OpenExchange(mz->marketMenu->exchangePanel.get(), m, inv, product, nullptr, false, index);
    return Consume(d);
  }
  if (auto* slot = dynamic_cast<MKT_SlotDropZone*>(src)) {
    auto set = slot->equipments();
    SlotPtr s = set && slot->Resolve() ? set->GetSlot(slot->slotId) : nullptr;
    // The item must be remembered before DeEquip, which empties the slot. Afterwards it is
    // searched for by pointer among all positions and moved to the drop index; if that instance is
    // not in the inventory, nothing is moved.
    InstancePtr item = s ? s->item : nullptr;
    slot->DeEquip(inventoryMenu.get());
    if (item)
      for (int pid : inv->GetPositionsAll())
        if (inv->GetAtPosition(pid).get() == item.get()) {
          inv->SetPosition(pid, index);
          break;
        }
    Reflesh();
    return;  // the entry goes back to its slot
  }
  Refuse(d);
}

void MKT_InventoryDropZone::OnMoved(Draggable& d) {
  // The order of the children on screen becomes the order in the inventory. Only shown entries are
  // passed on, so positions hidden by a filter are not in this list.
  if (auto inv = inventory()) inv->RecreatePositions(IdsInOrder(targetObject(), "Item"));
}

// Replaces all filters by one; a null argument leaves the list unfiltered.
void MKT_InventoryDropZone::SetFilter(MKT_Filter* f) {
  filters.clear();
  if (f) filters.emplace_back(f);
  Reflesh();
}
void MKT_InventoryDropZone::AddFilter(MKT_Filter* f) {
  // A null or already listed filter adds nothing, but the list is still refreshed.
  if (f) AddUnique(filters, f);
  Reflesh();
}
void MKT_InventoryDropZone::RemoveFilter(MKT_Filter* f) {
  Remove(filters, f);
  Reflesh();
}
void MKT_InventoryDropZone::ClearFilters() {
  filters.clear();
  Reflesh();
}

void MKT_InventoryDropZone::Reflect(engine::TypeBuilder<MKT_InventoryDropZone>& t) {
  t.Field("inventoryMenu", &MKT_InventoryDropZone::inventoryMenu)
      .Field("prototype", &MKT_InventoryDropZone::prototype)
      .Field("infoPanel", &MKT_InventoryDropZone::infoPanel)
      .Field("autoClickToInfoPanelFunction", &MKT_InventoryDropZone::autoClickToInfoPanelFunction)
      .Field("empty", &MKT_InventoryDropZone::empty)
      .Field("filters", &MKT_InventoryDropZone::filters)
      .Field("SellText", &MKT_InventoryDropZone::SellText)
      .Field("EquipText", &MKT_InventoryDropZone::EquipText)
      .Field("TransferText", &MKT_InventoryDropZone::TransferText)
      .Method("SetFilter", &MKT_InventoryDropZone::SetFilter)
      .Method("AddFilter", &MKT_InventoryDropZone::AddFilter)
      .Method("RemoveFilter", &MKT_InventoryDropZone::RemoveFilter)
      .Method("ClearFilters", &MKT_InventoryDropZone::ClearFilters);
}

// ---- prices on entries ----

void ShowPrice(engine::GameObject& entry, const std::string& imagePath, const std::string& countPath,
               const MKT_Price& price) {
  // An empty icon name leaves the entry's current picture in place, and a missing image object
  // does not stop the price text from being set.
  std::string icon = IconProperty(price.currency.get());
  if (engine::GameObject* img = entry.Find(imagePath)) {
    img->SetActive(true);
    if (!icon.empty()) ShowSprite(img->GetComponent<engine::Image>(), icon);
  }
  SetLabel(entry, countPath, CountText(price.price));
}

// Cancels a running timer first, so calling this again does not leave two timers on one entry.
// Fewer than two prices or a period of zero or less means no timer. The first change comes after
// one full period, so the caller shows the first price itself.
void MKT_PriceCycler::Begin(float period) {
  CancelInvoke();
  if (prices.size() < 2 || period <= 0) return;
  InvokeRepeating(period, period, [this] { ShowNext(); });
}

void MKT_PriceCycler::ShowNext() {
  // An entry that is hidden or going away stops its own timer.
  if (!gameObject().activeInHierarchy() || gameObject().IsBeingDestroyed() || prices.empty()) {
    CancelInvoke();
    return;
  }
  // Wraps round at the end: with three prices, current goes 0, 1, 2, 0. The empty check above also
  // keeps the divisor from being zero. A null price is passed over without drawing, so the
  // previous one stays for that turn.
  current = (current + 1) % static_cast<int>(prices.size());
  if (prices[current]) ShowPrice(gameObject(), imagePath, countPath, *prices[current]);
}

void MKT_PriceCycler::Reflect(engine::TypeBuilder<MKT_PriceCycler>& t) {
  t.Field("imagePath", &MKT_PriceCycler::imagePath)
      .Field("countPath", &MKT_PriceCycler::countPath)
      .Field("current", &MKT_PriceCycler::current)
      .Method("ShowNext", &MKT_PriceCycler::ShowNext);
}

// ---- market list ----

std::shared_ptr<Market> MKT_MarketDropZone::market() const { return marketMenu ? marketMenu->market() : nullptr; }

void MKT_MarketDropZone::OnEnable() {
  ready_.RefleshWhenReady(*this, [this] { Reflesh(); });
}

// Unlike the inventory list, this one is rebuilt from nothing on each refresh: all Product entries
// are destroyed and the sellable ones cloned again. The first inventory menu on the canvas counts
// as the buyer and is used to mark what is already in the cart.
void MKT_MarketDropZone::Reflesh() {
  if (prototype) prototype->SetActive(false);
  auto invMenus = OnCanvas<MKT_InventoryMenu>(gameObject());
  auto buyer = invMenus.empty() ? nullptr : invMenus.front()->inventory();
  std::string name = marketMenu ? marketMenu->market_name : std::string();
  auto m = market();
  if (!m) {
    engine::Log::Error("market not found : " + name);
    return;
  }
  engine::GameObject& list = targetObject();
  DestroyChildrenNamed(list, "Product");
  int made = 0;
  for (int index : m->GetProductPositions()) {
    ProductPtr product = m->GetProductAtPosition(index);
    // A product without prices cannot be shown as an offer. Without a prototype all products are
    // skipped and the list ends up empty.
    if (!product || product->prices.empty() || !prototype) continue;
    InstancePtr item;
    // A unique product stands for one particular instance and is listed only while the market
    // still holds it. Other products stand for a type: the market supplies an item to show, and a
    // countable type needs a stock of at least 1.
    auto unique = std::dynamic_pointer_cast<MKT_ProductUnique>(product);
    if (unique) {
      item = unique->item;
      if (!item || !m->Exist(item.get())) continue;
    } else if (TypePtr ty = product->type()) {
      item = m->GetItemForNormalProduct(*ty);
      if (!item) continue;
      if (item->IsCountable() && m->Count(*ty) < 1) continue;
    } else {
      continue;
    }
    if (AnyFilters(filters, item)) continue;
    // The cart line is matched by instance pointer, not by type, and the first match is enough. It
    // stays null without a buyer, and Tap later uses it to choose between adding and removing.
    std::shared_ptr<BuyRequest> line;
    if (buyer)
      for (const auto& l : Market::GetCart(*buyer))
        if (l && l->product.item.get() == item.get()) {
          line = l;
          break;
        }
    engine::GameObject* e = scene().Instantiate(*prototype, &list);
    e->setName("Product" + std::to_string(index));
    e->SetActive(true);
    if (inCartMarkersEnabled) SetShown(*e, inCartPath, line != nullptr);
    BroadcastItem(*e, item);
    if (product->prices.front()) ShowPrice(*e, price_imagePath, price_countPath, *product->prices.front());
    // The first price is already drawn, so a timer is needed only when there are others to
    // alternate with.
    if (product->prices.size() >= 2) {
      auto* cycler = e->AddComponent<MKT_PriceCycler>();
      cycler->prices = product->prices;
      cycler->imagePath = price_imagePath;
      cycler->countPath = price_countPath;
      cycler->Begin(pricePeriod);
    }
    if (engine::Text* count = TextAt(*e, countPath)) {
      // A stack shows its count. Other non-unique goods show how many items with the same type
      // name the market holds, with the label hidden for exactly one: three alike show 3, a single
      // one shows no number. A unique product shows a star.
      if (item->IsCountable()) {
        count->gameObject().SetActive(true);
        count->SetText(CountText(AsCountable(item)->count));
      } else if (!unique) {
        int n = 0;
        for (const InstancePtr& s : m->GetAllItems())
          if (s && !s->IsCountable() && s->TypeName() == item->TypeName()) ++n;
        count->gameObject().SetActive(n != 1);
        count->SetText(std::to_string(n));
      } else {
        count->gameObject().SetActive(true);
        count->SetText("*");
      }
    }
    engine::Handle<MKT_MarketDropZone> self(this);
    // The product, item and cart line are captured as they were at this refresh. A change to the
    // cart therefore has to be followed by a refresh before the next tap offers the right action.
    OnTap(*e, [self, index, product, item, line] {
      if (self) self->Tap(index, product, item, line);
    });
    ++made;
  }
  if (empty) empty->SetActive(made == 0);
}

// Shows the item and sets up the panel's button. The details appear even when no inventory menu is
// open, but an action needs a buyer and so is not offered then.
void MKT_MarketDropZone::Tap(int index, const ProductPtr& product, const InstancePtr& item,
                             std::shared_ptr<BuyRequest> cartLine) {
  if (!marketMenu) return;
  MKT_ItemInfoPanel* info = marketMenu->infoPanel.get();
  if (info) info->Show(item);
  auto invMenus = OnCanvas<MKT_InventoryMenu>(gameObject());
  if (invMenus.empty() || !info) return;
  auto buyer = invMenus.front()->inventory();
  auto m = market();
  engine::Handle<MKT_MarketDropZone> self(this);
  // The cart is used only when it is switched on and the item's definition allows it; in the other
  // cases the button leads straight to the purchase panel.
  if (addToCartEnabled && item && Market::CanAddToCart(item->Definition())) {
    if (cartLine) {
      // Removing acts at once and refreshes the list, so the marker and the captured cart line are
      // renewed. Adding, in the other branch, goes through a panel first.
      info->SetFunction(removeCartText, [self, buyer, cartLine] {
        if (buyer) Market::RemoveCart(*buyer, *cartLine);
        if (self) self->Reflesh();
      });
    } else {
      info->SetFunction(addToCartText, [self, m, buyer, product] {
        if (self && self->marketMenu) OpenAddCart(self->marketMenu->add2cartPanel.get(), m, buyer, product);
      });
    }
  } else {
    info->SetFunction(buyText, [self, m, buyer, product] {
      if (self && self->marketMenu)
        OpenExchange(self->marketMenu->exchangePanel.get(), m, buyer, product, nullptr, false, 0);
    });
  }
  // Comes after the branches above, because each of them sets the function this call refers to.
  info->AutoClick(autoClickToInfoPanelFunction);
}

// Only entries from an inventory list are accepted, and dropping one starts a sale. An entry of
// this same list is left alone, since the end of the drag saves the new order.
void MKT_MarketDropZone::OnDropped(Draggable& d) {
  auto* src = dynamic_cast<MKT_InventoryDropZone*>(d.from.get());
  if (d.from.get() == this) return;
  if (!src || !marketMenu) return Refuse(d);
  auto from = src->inventory();
  auto id = ParseEntryId(d.gameObject().name(), "Item");
  InstancePtr item = from && id ? from->GetAtPosition(*id) : nullptr;
  if (!item) return Refuse(d);
  // DropIndex() is read here, while the gap still exists; Consume below destroys it.
  OpenExchange(marketMenu->exchangePanel.get(), market(), from, nullptr, item, true, d.DropIndex());
  Consume(d);
}

void MKT_MarketDropZone::OnMoved(Draggable& d) {
  // Saves the products in the order shown; products hidden by a filter or left out of the list are
  // not among the ids passed.
  if (auto m = market()) m->RecreateProductPositions(IdsInOrder(targetObject(), "Product"));
}

// A null argument removes all filters, as ClearFilters does.
void MKT_MarketDropZone::SetFilter(MKT_Filter* f) {
  filters.clear();
  if (f) filters.emplace_back(f);
  Reflesh();
}
void MKT_MarketDropZone::AddFilter(MKT_Filter* f) {
  if (f) AddUnique(filters, f);
  Reflesh();
}
void MKT_MarketDropZone::RemoveFilter(MKT_Filter* f) {
  // Dead handles are dropped along with the given filter.
  Remove(filters, f);
  Reflesh();
}
void MKT_MarketDropZone::ClearFilters() {
  filters.clear();
  Reflesh();
}

void MKT_MarketDropZone::Reflect(engine::TypeBuilder<MKT_MarketDropZone>& t) {
  t.Field("marketMenu", &MKT_MarketDropZone::marketMenu)
      .Field("prototype", &MKT_MarketDropZone::prototype)
      .Field("pricePeriod", &MKT_MarketDropZone::pricePeriod)
      .Field("autoClickToInfoPanelFunction", &MKT_MarketDropZone::autoClickToInfoPanelFunction)
      .Field("addToCartEnabled", &MKT_MarketDropZone::addToCartEnabled)
      .Field("inCartMarkersEnabled", &MKT_MarketDropZone::inCartMarkersEnabled)
      .Field("empty", &MKT_MarketDropZone::empty)
      .Field("filters", &MKT_MarketDropZone::filters)
      .Field("countPath", &MKT_MarketDropZone::countPath)
      .Field("price_imagePath", &MKT_MarketDropZone::price_imagePath)
      .Field("price_countPath", &MKT_MarketDropZone::price_countPath)
      .Field("inCartPath", &MKT_MarketDropZone::inCartPath)
      .Field("buyText", &MKT_MarketDropZone::buyText)
      .Field("removeCartText", &MKT_MarketDropZone::removeCartText)
      .Field("addToCartText", &MKT_MarketDropZone::addToCartText)
      .Method("SetFilter", &MKT_MarketDropZone::SetFilter)
      .Method("AddFilter", &MKT_MarketDropZone::AddFilter)
      .Method("RemoveFilter", &MKT_MarketDropZone::RemoveFilter)
      .Method("ClearFilters", &MKT_MarketDropZone::ClearFilters);
}

// ---- cart ----

void MKT_CartDropZone::OnEnable() {
  // The cart's inventory is looked up by name through MKT_Manager, so the refresh waits on ready_
  // and does not run directly on enable.
  ready_.RefleshWhenReady(*this, [this] { Reflesh(); });
}

// Rebuilds one entry per cart line, with price icon, total for the line and a remove button, then
// announces through CanBuy or CannotBuy whether the whole cart can be paid for.
void MKT_CartDropZone::Reflesh() {
  if (prototype) prototype->SetActive(false);
  auto inv = MKT_Manager::GetInventory(inventory_name);
  if (!inv) {
    engine::Log::Error("inventory not found : " + inventory_name);
    return;
  }
  engine::GameObject& list = targetObject();
  DestroyChildrenNamed(list, "Item");
  auto lines = Market::GetCart(*inv);  // a copy: a remove button edits the cart
  if (prototype) {
    for (const auto& line : lines) {
      if (!line) continue;
      engine::GameObject* e = scene().Instantiate(*prototype, &list);
      // All cart entries share this name. The prefix lets the next refresh clear them; the number
      // does not identify a line, so the callbacks capture the line itself.
      e->setName("Item0");
      e->SetActive(true);
      // The icon comes from the currency's type first. A non-empty icon value on the currency item
      // itself then takes its place.
      std::string icon = line->currency.item ? IconProperty(line->currency.item->type.get()) : std::string();
      if (const MKT_PropertyValue* v = line->currency.item ? line->currency.item->GetValue("icon") : nullptr;
          v && !v->stringValue().empty())
        icon = v->stringValue();
      if (!icon.empty()) ShowSprite(ImageAt(*e, price_imagePath), icon);
      SetLabel(*e, price_countPath, CountText(line->currency.count));
      BroadcastItem(*e, line->product.item);
      engine::Handle<MKT_CartDropZone> self(this);
      if (engine::GameObject* remove = e->Find(removePath)) {
        // The line is removed even if the zone is gone by then, because the inventory and the line
        // are captured directly. Only the event and the refresh need the zone. The event fires
        // before the refresh, so listeners run while the old entries are still listed.
        OnTap(*remove, [self, inv, line] {
          Market::RemoveCart(*inv, *line);
          if (!self) return;
          self->WhenCartChanged.Invoke();
          self->Reflesh();
        });
      }
      InstancePtr product = line->product.item;
      OnTap(*e, [self, product] {
        if (self && self->infoPanel) self->infoPanel->Show(product);
      });
    }
  }
  // Reads the cart again instead of using the copy, so the empty hint follows the cart's present
  // state.
  if (empty) empty->SetActive(Market::GetCart(*inv).empty());
  (Market::CanBuyCart(*inv) ? CanBuy : CannotBuy).Invoke();
}

// Takes products from a market list only and opens that market's add-to-cart panel. The cart
// itself does not change here, so no refresh follows.
void MKT_CartDropZone::OnDropped(Draggable& d) {
  auto* src = dynamic_cast<MKT_MarketDropZone*>(d.from.get());
  if (d.from.get() == this) return;
  if (!src || !src->marketMenu) return Refuse(d);
  auto m = src->market();
  auto pid = ParseEntryId(d.gameObject().name(), "Product");
  ProductPtr product = m && pid ? m->GetProductAtPosition(*pid) : nullptr;
  if (!product) return Refuse(d);
  OpenAddCart(src->marketMenu->add2cartPanel.get(), m, MKT_Manager::GetInventory(inventory_name), product);
  Consume(d);
}

void MKT_CartDropZone::ClearCart() {
  if (auto inv = MKT_Manager::GetInventory(inventory_name)) Market::ClearCart(*inv);
  Reflesh();
}

// A cart that fails the check is not tried at all, and a failed purchase gives the same message.
// The views are refreshed in both cases, and the broadcast reaches beyond this zone because a
// purchase also affects other lists.
void MKT_CartDropZone::BuyCart() {
  if (auto inv = MKT_Manager::GetInventory(inventory_name)) {
    if (!Market::CanBuyCart(*inv) || !Market::BuyCart(*inv))
      FireBullet("MessageBoxError " + Quoted("The cart cannot be bought"));
  }
  Reflesh();
  BroadcastReflesh(gameObject());
}

// May be null, in which case GetTotalPrice writes nothing.
void MKT_CartDropZone::SetTotalPriceCurrency(MKT_Item* item) { currency = item; }

// Writes the cart's total in the chosen currency into the label. If the label, inventory or
// currency is missing, the label's old text stays.
void MKT_CartDropZone::GetTotalPrice(engine::Text* label) {
  auto inv = MKT_Manager::GetInventory(inventory_name);
  if (!label || !inv || !currency) return;
  label->SetText(CountText(Market::GetCartTotalPrice(*inv, *currency->GetAsType())));
}

void MKT_CartDropZone::Reflect(engine::TypeBuilder<MKT_CartDropZone>& t) {
  t.Field("inventory_name", &MKT_CartDropZone::inventory_name)
      .Field("prototype", &MKT_CartDropZone::prototype)
      .Field("infoPanel", &MKT_CartDropZone::infoPanel)
      .Field("removePath", &MKT_CartDropZone::removePath)
      .Field("price_imagePath", &MKT_CartDropZone::price_imagePath)
      .Field("price_countPath", &MKT_CartDropZone::price_countPath)
      .Field("buyText", &MKT_CartDropZone::buyText)
      .Field("empty", &MKT_CartDropZone::empty)
      .Field("CanBuy", &MKT_CartDropZone::CanBuy)
      .Field("CannotBuy", &MKT_CartDropZone::CannotBuy)
      .Field("WhenCartChanged", &MKT_CartDropZone::WhenCartChanged)
      .Method("ClearCart", &MKT_CartDropZone::ClearCart)
      .Method("BuyCart", &MKT_CartDropZone::BuyCart)
      .Method("SetTotalPriceCurrency", &MKT_CartDropZone::SetTotalPriceCurrency)
      .Method("GetTotalPrice", &MKT_CartDropZone::GetTotalPrice);
}

// ---- equipment slot ----

std::shared_ptr<Equipments> MKT_SlotDropZone::equipments() const { return MKT_Manager::GetEquipments(equipmentName); }

// Turns slotName into slotId on first use. The value -1 means not looked up yet, and a found id is
// kept, so a later change of slotName has no effect unless slotId is set back to -1. An id already
// set through reflection skips the name. The equipment set is checked on each call.
bool MKT_SlotDropZone::Resolve() {
  auto set = equipments();
  if (!set) {
    engine::Log::Error(equipmentName + " Equipment not found");
    return false;
  }
  if (slotId == -1) slotId = set->GetSlotId(slotName);
  if (slotId == -1) {
    engine::Log::Error(slotName + " slot not found");
    return false;
  }
  return true;
}

void MKT_SlotDropZone::Start() {
  // A slot is its own list, so any target set beforehand is replaced and a gap is placed directly
  // under the slot object.
  target = &gameObject();
  whenDefault.Invoke();
}

void MKT_SlotDropZone::OnEnable() {
  ready_.RefleshWhenReady(*this, [this] { Reflesh(); });
}

// Shows either the item or the empty marker and fires the matching event on each refresh, not only
// when the state changes, so listeners must cope with repeats.
void MKT_SlotDropZone::Reflesh() {
  if (!Resolve()) return;
  auto set = equipments();
  engine::GameObject* itemObject = gameObject().Find(itemPath);
  if (!itemObject) return;
  SlotPtr s = set->GetSlot(slotId);
  bool full = s && s->item;
  itemObject->SetActive(full);
  SetShown(gameObject(), emptyPath, !full);
  if (!full) {
    isNotEquipted.Invoke();
  } else {
    BroadcastItem(gameObject(), s->item);
    isEquipted.Invoke();
  }
}

void MKT_SlotDropZone::OnEnter(Draggable& d) {
  // Only a preview, so an unresolved slot is passed over quietly; calling Resolve here could log
  // an error each time the pointer enters.
  if (slotId == -1 || !d.parentToReturnTo) return;
  // parentToReturnTo is still the source list during the drag, so the menu is found through it.
  // Entries from a market have no inventory menu above them and get no preview.
  MKT_InventoryMenu* menu = d.parentToReturnTo->GetComponentInParent<MKT_InventoryMenu>();
  auto set = equipments();
  if (!menu || !set || !set->equipmentController) return;
  auto inv = menu->inventory();
  auto id = ParseEntryId(d.gameObject().name(), "Item");
  InstancePtr item = inv && id ? inv->GetAtPosition(*id) : nullptr;
  if (!item) return;
  // The controller first works out what would be requested for this slot, and the check is then
  // made on that request. Nothing is moved by this.
  ItemRequest req = set->equipmentController->GetItemRequestFor(slotId, item, *set);
  (set->equipmentController->CanEquip(req, *inv, *set, slotId) ? whenCanEquip : whenCannotEquip).Invoke();
}

// Returns to the neutral look that Start also sets, undoing the preview from OnEnter.
void MKT_SlotDropZone::OnExit(Draggable& d) { whenDefault.Invoke(); }

// Opens the equip panel when the item fits. Past the two early refusals the entry is consumed
// whether or not it fits, and the refresh broadcast at the end lets the source list clone it again
// if the item is still there.
void MKT_SlotDropZone::OnDropped(Draggable& d) {
  if (dynamic_cast<MKT_SlotDropZone*>(d.from.get())) return Refuse(d);
  if (!Resolve()) {
    FireBullet("MessageBoxError " + Quoted("No such equipment slot"));
    return Refuse(d);
  }
  MKT_InventoryMenu* menu = MenuOfSource(d);
  auto set = equipments();
  bool opened = false;
  if (menu && set && set->equipmentController) {
    auto inv = menu->inventory();
    auto id = ParseEntryId(d.gameObject().name(), "Item");
    InstancePtr item = inv && id ? inv->GetAtPosition(*id) : nullptr;
    if (item) {
      ItemRequest req = set->equipmentController->GetItemRequestFor(slotId, item, *set);
      if (set->equipmentController->CanEquip(req, *inv, *set, slotId)) {
        // The equip panel browses GetPositionsAll(), so the index is taken in that list.
        std::vector<int> ids = inv->GetPositionsAll();
        // Turns the position id into a place in that list: with ids 4, 7 and 9, id 7 gives index
        // 1. Dereferencing id is fine here because item is non-null only when the id was parsed.
        int index = static_cast<int>(std::find(ids.begin(), ids.end(), *id) - ids.begin());
        auto panels = OnCanvas<MKT_EquipPanel>(gameObject(), true);
        OpenEquip(panels.empty() ? nullptr : panels.front(), inv, set, slotId, index);
        opened = true;
      }
    }
  }
  if (!opened) FireBullet("MessageBoxWarning " + Quoted("This item does not fit the slot"));
  // Clears the preview from OnEnter, since a drop need not be followed by an exit that does so.
  whenDefault.Invoke();
  Consume(d);
  BroadcastReflesh(gameObject());
}

void MKT_SlotDropZone::OnMoved(Draggable& d) {
  // Puts the entry back at the slot's centre after a drag that ended here, because SetParent alone
  // does not reset where it was dropped.
  d.transform().SetLocalPosition({0, 0, 0});
  Reflesh();
}

// Moves the slot's item into the given menu's inventory through the equipment controller. An empty
// slot returns before the menu is checked, so a missing menu is logged only when there is
// something to take off.
void MKT_SlotDropZone::DeEquip(MKT_InventoryMenu* invMenu) {
  auto set = equipments();
  if (!set || !Resolve()) return;
  SlotPtr s = set->GetSlot(slotId);
  if (!s || !s->item) return;
  if (!invMenu) {
    engine::Log::Error("Inventory Menu not found");
    return;
  }
  auto inv = invMenu->inventory();
  if (inv && set->equipmentController) set->equipmentController->DeEquip(*inv, *set, slotId);
  // Both the slot and the inventory list show the change, so the refresh goes out to the canvas
  // and not just to this zone.
  BroadcastReflesh(gameObject());
}

// Uses the first inventory menu on the canvas. With none open it passes null, and DeEquip logs the
// error if the slot is full.
void MKT_SlotDropZone::DeEquipFirst() {
  auto menus = OnCanvas<MKT_InventoryMenu>(gameObject());
  DeEquip(menus.empty() ? nullptr : menus.front());
}

// Shows the equipped item with a button that takes it off. The button looks up the inventory menu
// when pressed, so a menu opened after the panel still counts.
void MKT_SlotDropZone::ShowItemInfo() {
  auto set = equipments();
  if (!infoPanel || !set || !Resolve()) return;
  SlotPtr s = set->GetSlot(slotId);
  if (!s || !s->item) return;
  infoPanel->Show(s->item);
  engine::Handle<MKT_SlotDropZone> self(this);
  infoPanel->SetFunction(DeEquipText, [self] {
    if (self) self->DeEquipFirst();
  });
}

void MKT_SlotDropZone::Reflect(engine::TypeBuilder<MKT_SlotDropZone>& t) {
  // DeEquip is registered twice below under one name: one form takes the menu, the other takes no
  // argument and picks the first menu on the canvas.
  t.Field("equipmentName", &MKT_SlotDropZone::equipmentName)
      .Field("slotName", &MKT_SlotDropZone::slotName)
      .Field("slotId", &MKT_SlotDropZone::slotId)
      .Field("infoPanel", &MKT_SlotDropZone::infoPanel)
      .Field("itemPath", &MKT_SlotDropZone::itemPath)
      .Field("emptyPath", &MKT_SlotDropZone::emptyPath)
      .Field("DeEquipText", &MKT_SlotDropZone::DeEquipText)
      .Field("whenDefault", &MKT_SlotDropZone::whenDefault)
      .Field("whenCanEquip", &MKT_SlotDropZone::whenCanEquip)
      .Field("whenCannotEquip", &MKT_SlotDropZone::whenCannotEquip)
      .Field("isEquipted", &MKT_SlotDropZone::isEquipted)
      .Field("isNotEquipted", &MKT_SlotDropZone::isNotEquipted)
      .Method("DeEquip", &MKT_SlotDropZone::DeEquip)
      .Method("DeEquip", &MKT_SlotDropZone::DeEquipFirst)
      .Method("ShowItemInfo", &MKT_SlotDropZone::ShowItemInfo);
}

}  // namespace Loom::MKT
