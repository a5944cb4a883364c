// Where the login record lives. The persistent state (Database.kestrelProfile, also uploaded
// as a cloud save) keeps only the user name, with an empty key; the login key itself is kept
// in the platform's secret storage. A record from an older save that still carries its key is
// moved over the first time it is read. Main thread only (it reads the Database).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/kestrel_profile.h"

namespace Loom::Kestrel {

class KestrelProfileStore {
 public:
  // The secret storage name of the login key.
  static constexpr const char* kSecretName = "kestrel.login_key";

  // Stores the record (or, for null, removes it and deletes the key).
  static void Save(const std::shared_ptr<const DB::KestrelProfile>& profile);
  // The stored record completed with its key; null when there is no record.
  static std::shared_ptr<DB::KestrelProfile> Load();

  // Keys of sessions that were logged out while offline and still have to be revoked on the
  // server; kept in secret storage too (one per line), so a restart still revokes them.
  static constexpr const char* kRevokeSecretName = "kestrel.revoke_keys";
  static void SaveRevocations(const std::vector<std::string>& keys);
  static std::vector<std::string> LoadRevocations();
};

}  // namespace Loom::Kestrel
