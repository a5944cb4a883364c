// KestrelProfile: the realtime backend's login record as the database keeps it. The login
// session owns the logic; the key itself lives in protected storage, so the saved form
// carries `key` empty whatever the record holds at save time (reflection reads it as empty
// too, so no dump shows it). Reading still takes a key from the text: the login session moves
// a key found in an old save into protected storage.
#pragma once

#include <string>

#include "engine/reflect/type_builder.h"

namespace Loom::DB {

struct KestrelProfile {
  std::string username;
  std::string key;

  static void Reflect(engine::TypeBuilder<KestrelProfile>& t) {
    t.Field("username", &KestrelProfile::username)
        .Property(
            "key", [](const KestrelProfile&) { return std::string(); },
            [](KestrelProfile& p, const std::string& key) { p.key = key; }, true);
  }
  friend bool operator==(const KestrelProfile&, const KestrelProfile&) = default;
};

}  // namespace Loom::DB
