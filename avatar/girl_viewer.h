// GirlViewer: owns the outfit the player is editing, shows it (or another player's outfit,
// the cache) on the avatar's pieces, keeps the undo/redo history and connects the outfit to
// the cart.
//
// Showing means broadcasting "RefleshData" with the shared record to every component on the
// viewer's object and its shown descendants (selectors, colourable pieces). History steps
// are copies, never shared with `current`. Changes within 0.1 s of game time at the end of
// the history merge into one step, so a button that clears other parts and then sets its own
// is undone at once. One viewer per scene (Instance). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "avatar/girl_data.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Loom::Avatar {

class GirlViewer : public engine::Component {
  DRESSUP_COMPONENT(GirlViewer, engine::Component)

 public:
  static GirlViewer* Instance() { return instance_.get(); }
  // Grows whenever the shown outfit may have changed (a refresh, a direct write), so widgets
  // that mark what is worn look again only then.
  static std::uint64_t Revision() { return revision_; }

  std::shared_ptr<GirlData> current;
  std::shared_ptr<GirlData> cache;
  bool showCache = false;
  std::vector<std::shared_ptr<GirlData>> history;
  int history_index = 0;
  float lastChangeTime = 0;

  void Awake() override;

  void Change(const std::string& part, const std::string& value);
  void Change(const std::string& exp);  // "Part;Value"
  void HistoryBack();
  void HistoryNext();
  void ClearHistory();
  void CacheMode();
  void EditMode();
  void Reflesh();
  void Redesign();
  void CreateCartWithThisCombine();
  void UpdateCombineWithCart();
  void Debug();

  // Writes one entry of `current` without a history step or a refresh (colours, the shown
  // look). The snapshot `current` matches takes it too, so undo and redo do not drop it.
  void WriteDirect(const std::string& key, const std::string& value);

  // Puts a whole outfit on as the player's own (an imported design): one history step of its
  // own, undone at once; parts it lacks get their defaults. Wearing what is worn does nothing.
  void PutOn(const GirlData& outfit);

  // Shows an outfit text from elsewhere (a shared design) as the cache; an unreadable text
  // leaves everything as it was.
  bool LoadCache(const std::string& text);

  static void Reflect(engine::TypeBuilder<GirlViewer>& t);

 private:
  // A record that reaches the avatar must hold every part; records from outside are
  // mended once, when first seen.
  void EnsureComplete(GirlData& data, const GirlData*& checked);

  static inline engine::Handle<GirlViewer> instance_;
  static inline std::uint64_t revision_ = 0;
  bool mergeOpen_ = false;  // the last history step came from a change that may still merge
  const GirlData* checkedCurrent_ = nullptr;
  const GirlData* checkedCache_ = nullptr;
};

}  // namespace Loom::Avatar
