#include "backend/kestrel_profile_store.h"

#include "db/database.h"
#include "engine/log/log.h"
#include "engine/platform/secret_storage.h"

namespace Loom::Kestrel {

void KestrelProfileStore::Save(const std::shared_ptr<const DB::KestrelProfile>& profile) {
  auto* db = DB::Database::Instance();
  if (!profile) {
    db->kestrelProfile.reset();
    if (!engine::SecretStorage::Delete(kSecretName))
      engine::Log::Warning("KestrelHL/the stored login key could not be deleted");
    return;
  }
  if (!engine::SecretStorage::Store(kSecretName, profile->key))
    engine::Log::Warning("KestrelHL/the login key could not be stored; the session will not survive a restart");
  // Never the key: the saved form is written to disk and uploaded.
  db->kestrelProfile = std::make_shared<DB::KestrelProfile>(DB::KestrelProfile{profile->username, ""});
}

std::shared_ptr<DB::KestrelProfile> KestrelProfileStore::Load() {
  auto* db = DB::Database::Instance();
  if (!db->kestrelProfile) return nullptr;
  auto out = std::make_shared<DB::KestrelProfile>(*db->kestrelProfile);
  if (!db->kestrelProfile->key.empty()) {
    // A save from before the key moved to secret storage.
    if (!engine::SecretStorage::Store(kSecretName, db->kestrelProfile->key))
      engine::Log::Warning("KestrelHL/the login key of the saved record could not be moved to secret storage");
    db->kestrelProfile->key.clear();
    return out;
  }
  out->key = engine::SecretStorage::Read(kSecretName).value_or("");
  return out;
}

}  // namespace Loom::Kestrel
