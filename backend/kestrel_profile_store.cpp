/*
 * Keeps a login record in two places, the user name in the database object and the key in secret
 * storage, and joins them again on Load. Save and Load meet through kSecretName, while the
 * revocation list has a name of its own and is one text with a key per line. A failure of secret
 * storage is only logged, so callers get no sign of it.
 */
#include "backend/kestrel_profile_store.h"

#include "db/database.h"
#include "engine/log/log.h"
#include "engine/platform/secret_storage.h"

namespace Loom::Kestrel {

void KestrelProfileStore::Save(const std::shared_ptr<const DB::KestrelProfile>& profile) {
  auto* db = DB::Database::Instance();
  if (!profile) {
    // The record is dropped whether or not the key can be deleted, so Load returns null from here
    // on.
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
  // This copy must be taken before the key is cleared below, since it is what still carries the
  // key to the caller. Changing it does not alter the database record.
  auto out = std::make_shared<DB::KestrelProfile>(*db->kestrelProfile);
  if (!db->kestrelProfile->key.empty()) {
    // A save from before the key moved to secret storage.
    if (!engine::SecretStorage::Store(kSecretName, db->kestrelProfile->key))
      engine::Log::Warning("KestrelHL/the login key of the saved record could not be moved to secret storage");
    db->kestrelProfile->key.clear();
    return out;
  }
  // A missing secret gives a record with an empty key, not null, so callers have to check the key
  // as well.
  out->key = engine::SecretStorage::Read(kSecretName).value_or("");
  return out;
}

void KestrelProfileStore::SaveRevocations(const std::vector<std::string>& keys) {
  if (keys.empty()) {
    if (!engine::SecretStorage::Delete(kRevokeSecretName))
      engine::Log::Warning("KestrelHL/the list of keys to revoke could not be deleted");
    return;
  }
  std::string text;
  // The newline is the separator, so a key must not contain one.
  for (const auto& k : keys) text += k + "\n";
  if (!engine::SecretStorage::Store(kRevokeSecretName, text))
    engine::Log::Warning("KestrelHL/the list of keys to revoke could not be stored; a restart forgets it");
}

std::vector<std::string> KestrelProfileStore::LoadRevocations() {
  std::vector<std::string> keys;
  auto text = engine::SecretStorage::Read(kRevokeSecretName);
  if (!text) return keys;
  std::size_t at = 0;
  while (at < text->size()) {
    // A last line without a newline still counts, and empty lines are skipped: "a\n\nb" gives "a"
    // and "b".
    std::size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    if (end > at) keys.push_back(text->substr(at, end - at));
    at = end + 1;
  }
  return keys;
}

}  // namespace Loom::Kestrel
