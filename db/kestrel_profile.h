// KestrelProfile: the realtime backend's login record as the database keeps it. The login
// session owns the logic; the saved copy carries `key` empty because the key itself lives in
// protected storage.
#pragma once

#include <string>

#include "engine/reflect/type_builder.h"

namespace Loom::DB {

struct KestrelProfile {
  std::string username;
  std::string key;

  static void Reflect(engine::TypeBuilder<KestrelProfile>& t) {
    t.Field("username", &KestrelProfile::username).Field("key", &KestrelProfile::key);
  }
  friend bool operator==(const KestrelProfile&, const KestrelProfile&) = default;
};

}  // namespace Loom::DB
