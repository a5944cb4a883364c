#include "engine/platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct FolderState {
  std::mutex mutex;
  fs::path path;  // empty until first use
  bool created = false;
  bool reported = false;  // the creation failure of this path is in the log already
  std::uint64_t generation = 1;
  // Temporary folders this process made, with the pid that made them: a fork()ed child runs
  // the same atexit handlers and must not delete the parent's folder.
  std::vector<std::pair<pid_t, fs::path>> temporaries;
};

FolderState& State() {
  static FolderState* state = new FolderState;  // survives static destruction for atexit
  return *state;
}

void RemoveTemporaries() {
  auto& st = State();
  std::lock_guard lock(st.mutex);
  for (const auto& [owner, folder] : st.temporaries) {
    if (owner != getpid()) continue;
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  st.temporaries.clear();
}

void CreateLocked(FolderState& st) {
  if (st.created) return;
  std::error_code ec;
  fs::create_directories(st.path, ec);
  if (ec) {
    if (!st.reported)
      Log::Error("Could not create the data folder '" + st.path.string() + "': " + ec.message());
    st.reported = true;
    return;  // try again next time, quietly; the file operations will name their failures
  }
  st.created = true;
}

}  // namespace

fs::path DataFolder::DesktopDefault() {
  // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "dressup";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) home = h;
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home.empty()) home = fs::temp_directory_path().string();  // a broken account still runs
  return fs::path(home) / ".local" / "share" / "dressup";
}

fs::path DataFolder::Path() {
  auto& st = State();
  std::lock_guard lock(st.mutex);
  if (st.path.empty()) st.path = DesktopDefault();
  CreateLocked(st);
  return st.path;
}

fs::path DataFolder::File(std::string_view name) { return Path() / fs::path(name); }

void DataFolder::Set(const fs::path& folder) {
  if (folder.empty()) {
    Log::Warning("DataFolder::Set: an empty folder was given; keeping the current one");
    return;
  }
  std::error_code ec;
  fs::path absolute = fs::absolute(folder, ec);
  if (ec) absolute = folder;
  auto& st = State();
  std::lock_guard lock(st.mutex);
  st.path = absolute.lexically_normal();
  st.created = false;
  st.reported = false;
  ++st.generation;
  CreateLocked(st);
}

fs::path DataFolder::UseTemporary() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "dressup-data-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    // Tests cannot run meaningfully without a folder; say why loudly.
    Log::Error("DataFolder::UseTemporary: mkdtemp in '" + base.string() +
               "' failed: " + std::strerror(errno));
    return Path();
  }
  fs::path folder = buffer.data();
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(RemoveTemporaries); });
  {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    st.temporaries.emplace_back(getpid(), folder);
    st.path = folder;
    st.created = true;
    ++st.generation;
  }
  return folder;
}

std::uint64_t DataFolder::Generation() {
  auto& st = State();
  std::lock_guard lock(st.mutex);
  return st.generation;
}

}  // namespace engine
