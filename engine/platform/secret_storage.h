// Protected storage for a few secrets by name (the backend login key). Secrets never go into
// the saved form or its cloud copy, and no log line here ever contains a value.
//
// Desktop: one file per secret in "<data folder>/secrets/", the folder mode 0700 and each file
// mode 0600 (both checked and fixed on every use), written atomically. That is the protection
// a desktop account offers, as for ~/.ssh; the Android port keeps them in the system keystore.
// Names are short identifiers: letters, digits, '.', '_' and '-', not starting with '.',
// at most 100 characters; any other name is refused with a warning.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/service_slot.h"

namespace engine {

class ISecretStorage {
 public:
  virtual ~ISecretStorage() = default;
  // True when the secret is stored (durably on the desktop).
  virtual bool Store(std::string_view name, std::string_view value) = 0;
  // The secret, or nullopt when there is none (or it cannot be read: logged).
  virtual std::optional<std::string> Read(std::string_view name) = 0;
  // True when the secret is gone afterwards (also when there was none).
  virtual bool Delete(std::string_view name) = 0;
};

class DesktopSecretStorage final : public ISecretStorage {
 public:
  bool Store(std::string_view name, std::string_view value) override;
  std::optional<std::string> Read(std::string_view name) override;
  bool Delete(std::string_view name) override;
};

class TestSecretStorage final : public ISecretStorage {
 public:
  bool Store(std::string_view name, std::string_view value) override;
  std::optional<std::string> Read(std::string_view name) override;
  bool Delete(std::string_view name) override;

  std::map<std::string, std::string, std::less<>> secrets;  // what is stored, for assertions
};

class SecretStorage {
 public:
  static ISecretStorage& Get();
  static void Use(std::unique_ptr<ISecretStorage> impl);  // nullptr: the desktop one again

  static bool Store(std::string_view name, std::string_view value) { return Get().Store(name, value); }
  static std::optional<std::string> Read(std::string_view name) { return Get().Read(name); }
  static bool Delete(std::string_view name) { return Get().Delete(name); }

  // Whether `name` is acceptable (see above). Both implementations use it.
  static bool ValidName(std::string_view name);
};

}  // namespace engine
