/*
 * Holds the outfit being edited, its undo history and an optional cached outfit, and broadcasts
 * the one to show from its own object. Change and PutOn update current, store a copy as a history
 * step and call Reflesh, which fills missing parts before broadcasting. history_index marks the
 * step that current corresponds to, and an edit made after an undo discards the steps beyond it.
 * showCache selects cache over current until an edit switches it off. The cart methods compare the
 * worn looks with what the shop says is owned or in the cart.
 */
#include "avatar/girl_viewer.h"

#include "avatar/girl_part_reset.h"
#include "avatar/outfit_shop.h"
#include "engine/core/game_object.h"
#include "engine/core/messages.h"
#include "engine/log/log.h"
#include "engine/reflect/convert.h"
#include "engine/time/time.h"

namespace Loom::Avatar {

using engine::Log;

void GirlViewer::Awake() {
  // Set before Redesign, whose broadcast may reach components that ask for Instance().
  instance_ = this;
  Redesign();
}

void GirlViewer::Change(const std::string& part, const std::string& value) {
  if (!current) current = GirlData::Default();
  // Choosing the look already worn adds no history step and leaves showCache as it is.
  if (const std::string* held = current->dic.find(part); held && *held == value) return;
  current->dic[part] = value;

  const float now = static_cast<float>(engine::Time::time());
  const int last = static_cast<int>(history.size()) - 1;
  if (history_index < last) {
    // With five steps and history_index 2, steps 3 and 4 are cut and the new one becomes step 3,
    // so the undone looks can no longer be redone.
    history.resize(static_cast<std::size_t>(history_index) + 1);
    history.push_back(current->Copy());
  } else if (mergeOpen_ && !history.empty() && lastChangeTime > now - 0.1f) {
    // Only a step made by a change merges: the snapshot of a reset or of the start stays
    // reachable by undo however soon the first change follows it.
    history.back() = current->Copy();
  } else {
    history.push_back(current->Copy());
  }
  history_index = static_cast<int>(history.size()) - 1;
  mergeOpen_ = true;

  // Moved on by merged changes too, so changes at 5.00, 5.08 and 5.16 seconds share one step
  // although the first and last are more than 0.1 apart.
  lastChangeTime = now;
  showCache = false;
  Reflesh();
  Log::Info("Change " + part + " to: " + value);
}

void GirlViewer::PutOn(const GirlData& outfit) {
  auto next = outfit.Copy();
  // Filled before the comparison and the history copy, so a partial outfit is judged and stored
  // whole.
  next->FillMissingParts();
  if (current && *next == *current) {
    showCache = false;
    Reflesh();
    return;
  }
  current = std::move(next);
  if (history_index < static_cast<int>(history.size()) - 1) history.resize(static_cast<std::size_t>(history_index) + 1);
  history.push_back(current->Copy());
  history_index = static_cast<int>(history.size()) - 1;
  // Nothing merges into a whole new look, and it merges into nothing before it.
  mergeOpen_ = false;
  lastChangeTime = static_cast<float>(engine::Time::time());
  showCache = false;
  Reflesh();
  Log::Info("PutOn " + current->Serialize());
}

void GirlViewer::Change(const std::string& exp) {
  if (auto a = GirlData::ParseAssignment(exp)) Change(a->first, a->second);
}

void GirlViewer::HistoryBack() {
  if (history_index > 0 && history_index - 1 < static_cast<int>(history.size())) {
    --history_index;
    // A copy, so that later edits of current do not alter the stored step.
    current = history[static_cast<std::size_t>(history_index)]->Copy();
    mergeOpen_ = false;
    Reflesh();
  }
  Log::Info("HistoryBack");
}

void GirlViewer::HistoryNext() {
  if (history_index < static_cast<int>(history.size()) - 1) {
    ++history_index;
    current = history[static_cast<std::size_t>(history_index)]->Copy();
    // After a redo to the last step, a change following quickly would otherwise replace that step
    // instead of adding one.
    mergeOpen_ = false;
    Reflesh();
  }
  Log::Info("HistoryNext");
}

void GirlViewer::ClearHistory() {
  history.clear();
  // The current outfit becomes step 0, the point where undo stops.
  if (current) history.push_back(current->Copy());
  history_index = 0;
  mergeOpen_ = false;
}

void GirlViewer::CacheMode() {
  showCache = true;
  // Without a cache the flag stays set, and Reflesh shows current until a cache exists.
  if (cache) Reflesh();
}

void GirlViewer::EditMode() {
  showCache = false;
  if (current) Reflesh();
}

void GirlViewer::EnsureComplete(GirlData& data, const GirlData*& checked) {
  // checked remembers the object completed last, so repeated refreshes of the same outfit skip the
  // scan. Another object, or one with fewer entries than there are parts, is filled again.
  if (checked == &data && data.dic.size() >= GirlData::PartNames().size()) return;
  std::vector<std::string> added = data.FillMissingParts();
  if (!added.empty()) {
    std::string list;
    for (const auto& p : added) list += (list.empty() ? "" : ", ") + p;
    Log::Warning("GirlViewer outfit lacked parts, shown with defaults: " + list);
  }
  checked = &data;
}

void GirlViewer::Reflesh() {
  // Counted before the null test, so the revision moves even when there is nothing to broadcast.
  ++revision_;
  if (!current) return;
  const bool useCache = showCache && cache;
  std::shared_ptr<GirlData>& shown = useCache ? cache : current;
  EnsureComplete(*shown, useCache ? checkedCache_ : checkedCurrent_);
  // Receivers are found by this text, so it must stay equal to the method name they register in
  // Reflect, as GirlPartColorable does.
  engine::BroadcastMessage(gameObject(), "RefleshData", engine::BoxShared(shown));
}

void GirlViewer::Redesign() {
  // Built from the outfit still in place, which carries the body over and derives the hair from
  // it; on the first call there is none and the plain default results.
  auto next = GirlData::Default(current.get());
  ResetAllPartColors(scene());
  current = std::move(next);
  ClearHistory();
  showCache = false;
  Reflesh();
}

void GirlViewer::CreateCartWithThisCombine() {
  OutfitShop& shop = OutfitShop::Current();
  if (!shop.Ready() || !current) {
    Log::Warning("CreateCartWithThisCombine: no inventory \"Inventory\" or market \"Market\"");
    return;
  }
  // Emptied first, so that afterwards the cart reflects this outfit and not pieces tried on
  // earlier.
  shop.ClearCart();
  for (const auto& [part, value] : current->dic) {
    if (!shop.IsItem(value) || shop.Owns(value)) continue;
    if (const void* product = shop.UniqueProductFor(value)) shop.AddToCart(product);
  }
}

void GirlViewer::UpdateCombineWithCart() {
  OutfitShop& shop = OutfitShop::Current();
  if (!shop.Ready() || !current) {
    Log::Warning("UpdateCombineWithCart: no inventory \"Inventory\" or market \"Market\"");
    return;
  }
  // Collected first because Change writes to the dictionary this loop is walking.
  std::vector<std::string> gone;
  for (const auto& [part, value] : current->dic) {
    if (!shop.IsItem(value) || shop.Owns(value)) continue;
    const void* product = shop.UniqueProductFor(value);
    // A look without a unique product stays on, since its absence from the cart does not show that
    // the player removed it.
    if (product && !shop.CartHas(product)) gone.push_back(part);
  }
  // One history step of its own: whatever the player did just before is not merged into it.
  mergeOpen_ = false;
  // The first Change adds a step and reopens merging; those following within 0.1 seconds replace
  // that step, so taking off two pieces is undone in one go.
  for (const auto& part : gone) Change(part, "none");
}

void GirlViewer::Debug() {
  if (!current) {
    Log::Info("GirlViewer has no outfit");
    return;
  }
  Log::Info(current->Serialize());
}

void GirlViewer::WriteDirect(const std::string& key, const std::string& value) {
  ++revision_;
  if (!current) return;
  current->dic[key] = value;
  // Written into the matching history step as well, so the value adds no undo step of its own yet
  // is still there after an undo and redo. No broadcast follows from here; only the revision
  // moves.
  if (history_index >= 0 && history_index < static_cast<int>(history.size()))
    history[static_cast<std::size_t>(history_index)]->dic[key] = value;
}

bool GirlViewer::LoadCache(const std::string& text) {
  auto data = GirlData::FromText(text);
  // Unreadable text returns before any member changes, so an earlier cache and the current mode
  // stay in force.
  if (!data) return false;
  cache = std::move(data);
  checkedCache_ = cache.get();  // FromText filled it already
  showCache = true;
  Reflesh();
  return true;
}

// Change is registered twice under one name, and each overload needs a cast to select its member
// pointer.
void GirlViewer::Reflect(engine::TypeBuilder<GirlViewer>& t) {
  t.Field("current", &GirlViewer::current)
      .Field("cache", &GirlViewer::cache)
      .Field("showCache", &GirlViewer::showCache)
      .Field("history", &GirlViewer::history)
      .NotSaved()
      .Field("history_index", &GirlViewer::history_index)
      .Field("lastChangeTime", &GirlViewer::lastChangeTime)
      .Method("Change", static_cast<void (GirlViewer::*)(const std::string&, const std::string&)>(&GirlViewer::Change))
      .Method("Change", static_cast<void (GirlViewer::*)(const std::string&)>(&GirlViewer::Change))
      .Method("HistoryBack", &GirlViewer::HistoryBack)
      .Method("HistoryNext", &GirlViewer::HistoryNext)
      .Method("ClearHistory", &GirlViewer::ClearHistory)
      .Method("CacheMode", &GirlViewer::CacheMode)
      .Method("EditMode", &GirlViewer::EditMode)
      .Method("Reflesh", &GirlViewer::Reflesh)
      .Method("Redesign", &GirlViewer::Redesign)
      .Method("CreateCartWithThisCombine", &GirlViewer::CreateCartWithThisCombine)
      .Method("UpdateCombineWithCart", &GirlViewer::UpdateCombineWithCart)
      .Method("Debug", &GirlViewer::Debug)
      .Method("LoadCache", &GirlViewer::LoadCache)
      .Method("WriteDirect", &GirlViewer::WriteDirect);
}

}  // namespace Loom::Avatar
