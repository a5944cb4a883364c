// CustomStoreTextParser: keeps a label's user names current. Labels are filled with the
// placeholder "$" + username + "®" while a display name is on its way; every 0.3 seconds the
// parser replaces each placeholder whose display name has arrived in the name cache. Main thread.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace Loom::Social {

class CustomStoreTextParser : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreTextParser, engine::Component)

 public:
  void Reflesh();

  // `text` with every placeholder replaced whose user has a display name in the cache.
  static std::string Parse(const std::string& text);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<CustomStoreTextParser>& t);

 private:
  engine::Text* txt = nullptr;
};

}  // namespace Loom::Social
