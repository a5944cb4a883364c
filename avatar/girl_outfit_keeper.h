// GirlOutfitKeeper: keeps the player's look across sessions. It sits on the viewer's object;
// every save of the persistent state (the Save button, pause, quit, the periodic save) first
// writes the serial form of the viewer's current outfit, colours included, into a stored text
// variable, and at start the stored outfit replaces the viewer's default one.
//
// A stored outfit is checked against the avatar it is shown on: a part whose value no part
// selector knows (an item that was removed since) falls back to that part's default, a colour
// that does not read and a key that is no part are dropped, each with a warning. A text that is
// not a saved outfit at all is reported and leaves the default look; nothing else changes.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "avatar/girl_data.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Loom::VAR {
class V_StringValue;
}

namespace Loom::Avatar {

// The looks each part can show: part name -> child names of its selectors.
using KnownLooks = std::map<std::string, std::set<std::string>, std::less<>>;

// The outfit of a stored text, mended for `known` as described above; `warnings` receives one
// line per change. nullptr when the text is not a saved outfit ({"dic":{...}} of texts).
std::shared_ptr<GirlData> RestoreOutfit(const std::string& text, const KnownLooks& known,
                                        std::vector<std::string>& warnings);

class GirlOutfitKeeper : public engine::Component {
  DRESSUP_COMPONENT(GirlOutfitKeeper, engine::Component)

 public:
  // The stored text variable (storeInDatabase) that holds the outfit between sessions.
  engine::Handle<VAR::V_StringValue> storage;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The viewer's current outfit into `storage` (what every save does first).
  void Store();
  // The stored outfit onto the viewer, as one fresh history; false when nothing was stored
  // or the text was not an outfit.
  bool Restore();

  // The looks the selectors under this object know.
  KnownLooks Known() const;

  static void Reflect(engine::TypeBuilder<GirlOutfitKeeper>& t);

 private:
  std::uint64_t saveSubscription_ = 0;
};

}  // namespace Loom::Avatar
