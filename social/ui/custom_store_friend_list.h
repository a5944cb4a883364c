// CustomStoreFriendList: received friend requests (accept, ignore), then friends, then - with
// show_declined - the requests the player declined earlier (accept only). Every row opens the
// user's profile. Redrawn after every profile update the client announces. SearchUser() opens
// the username box, and with it open, the typed user's profile. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "social/ass.h"

namespace engine {
class GameObject;
}

namespace Loom::Social {

class CustomStoreFriendList : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreFriendList, engine::Component)

 public:
  engine::Handle<engine::GameObject> table, proto, notFound;
  // The object holding the username box (an input field on it or below it).
  engine::Handle<engine::GameObject> input;
  bool show_declined = true;

  void Render();
  void SearchUser();
  std::size_t rowCount() const { return rows_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<CustomStoreFriendList>& t);

 private:
  bool updated = false;
  bool ready = false;
  ASS::ResultCallback::Id callbackId_ = 0;
  std::size_t rows_ = 0;
};

}  // namespace Loom::Social
