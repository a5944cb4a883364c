// CustomStoreFriendSearcher: finds users by a typed text on the service and lists them (name and
// picture; a press opens the profile). One search at a time; a failed search keeps the last
// results. `loadingScreen` shows while a search is under way. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "backend/kestrel_callbacks.h"

namespace engine {
class GameObject;
class InputField;
}  // namespace engine
namespace Loom::Kestrel {
class KestrelRequest;
}

namespace Loom::Social {

class CustomStoreFriendSearcher : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreFriendSearcher, engine::Component)

 public:
  engine::Handle<engine::GameObject> table, proto, notFound, loadingScreen;
  engine::Handle<engine::InputField> input;
  // The last results: member name → user ("name", "username").
  Kestrel::Json data = Kestrel::Json::object();

  void Search();
  void Render();
  void OnResults(const Kestrel::KestrelRequest& reply);
  bool searching() const { return searching_; }
  std::size_t rowCount() const { return rows_; }

  void OnEnable() override;

  static void Reflect(engine::TypeBuilder<CustomStoreFriendSearcher>& t);

 private:
  bool searching_ = false;
  std::size_t rows_ = 0;
};

}  // namespace Loom::Social
