/*
 * Keeps each secret as one file named after it, and also provides an in-memory double with the
 * same name rules. Every operation checks the name first, so a refused name touches neither disk
 * nor map. The desktop operations then go through Folder(), which creates the directory and
 * corrects its mode before a file in it is used. The facade reaches either implementation through
 * one shared slot.
 */
#include "engine/platform/secret_storage.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Returns false so that Store and Delete can return the call directly; Read has to give nullopt
// itself.
bool Refuse(const char* operation, std::string_view name) {
  // The name is not secret; the value is never passed in here.
  Log::Warning(std::string("SecretStorage::") + operation + ": refused the name '" + std::string(name) +
               "' (letters, digits, '.', '_', '-' only, not starting with '.', at most 100)");
  return false;
}

// Makes sure `path` has exactly `mode`; a looser mode was someone's mistake (a copy, an umask).
bool FixMode(const fs::path& path, mode_t mode) {
  struct stat st {};
  // A path that does not exist has no mode to correct, so that counts as success.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  // The mask drops the file-type bits. The test is for equality, so a tighter mode such as 0400 is
  // changed to 0600 too.
  if ((st.st_mode & 07777) == mode) return true;
  char octal[8];
  std::snprintf(octal, sizeof octal, "%03o", static_cast<unsigned>(st.st_mode & 07777));
  Log::Warning("SecretStorage: '" + path.string() + "' had mode " + octal + "; setting it to owner-only");
  if (::chmod(path.c_str(), mode) == 0) return true;
  Log::Error("SecretStorage: chmod failed for '" + path.string() + "': " + std::strerror(errno));
  return false;
}

fs::path Folder() {
  fs::path folder = DataFolder::Path() / "secrets";
  std::error_code ec;
  // create_directory is true only for a new folder. Setting the mode here keeps FixMode from
  // warning about a folder that merely got the umask's default.
  if (fs::create_directory(folder, ec)) ::chmod(folder.c_str(), 0700);
  if (ec) Log::Error("SecretStorage: cannot create '" + folder.string() + "': " + ec.message());
  FixMode(folder, 0700);
  return folder;
}

}  // namespace

// The name becomes a file name: without '/' it cannot reach another directory, and the leading-dot
// rule also excludes "." and "..". "a..b" passes.
bool SecretStorage::ValidName(std::string_view name) {
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool DesktopSecretStorage::Store(std::string_view name, std::string_view value) {
  if (!SecretStorage::ValidName(name)) return Refuse("Store", name);
  return Files::WriteFileAtomically(Folder() / std::string(name), value, 0600);
}

std::optional<std::string> DesktopSecretStorage::Read(std::string_view name) {
  if (!SecretStorage::ValidName(name)) {
    Refuse("Read", name);
    return std::nullopt;
  }
  fs::path file = Folder() / std::string(name);
  // Checked before FixMode and the read, so a secret that was never stored is an ordinary nullopt.
  if (!Files::Exists(file)) return std::nullopt;
  FixMode(file, 0600);
  auto bytes = Files::ReadAllBytes(file);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool DesktopSecretStorage::Delete(std::string_view name) {
  if (!SecretStorage::ValidName(name)) return Refuse("Delete", name);
  return Files::Delete(Folder() / std::string(name));
}

bool TestSecretStorage::Store(std::string_view name, std::string_view value) {
  if (!SecretStorage::ValidName(name)) return Refuse("Store", name);
  secrets.insert_or_assign(std::string(name), std::string(value));
  return true;
}

std::optional<std::string> TestSecretStorage::Read(std::string_view name) {
  if (!SecretStorage::ValidName(name)) {
    Refuse("Read", name);
    return std::nullopt;
  }
  auto it = secrets.find(name);
  if (it == secrets.end()) return std::nullopt;
  return it->second;
}

bool TestSecretStorage::Delete(std::string_view name) {
  if (!SecretStorage::ValidName(name)) return Refuse("Delete", name);
  // The map's transparent comparator lets find take the view without building a string. An absent
  // name still counts as deleted.
  if (auto it = secrets.find(name); it != secrets.end()) secrets.erase(it);
  return true;
}

namespace {
// The static local is built on first call, so use during another file's static initialisation
// works.
ServiceSlot<ISecretStorage, DesktopSecretStorage>& Slot() {
  static ServiceSlot<ISecretStorage, DesktopSecretStorage> slot;
  return slot;
}
}  // namespace

ISecretStorage& SecretStorage::Get() { return Slot().Get(); }
void SecretStorage::Use(std::unique_ptr<ISecretStorage> impl) { Slot().Use(std::move(impl)); }

}  // namespace engine
