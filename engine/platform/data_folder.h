// The persistent data folder: where saves, preferences, secrets and shared files live.
//
// On the desktop it is $XDG_DATA_HOME/dressup, else ~/.local/share/dressup, created on first
// use. The game's and the tests' `--data DIR` flag calls Set(); tests call UseTemporary().
// Any thread may call these; the path is guarded by a mutex. Services that keep files open
// (preferences) compare Generation() to notice a change and re-open under the new folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine {

class DataFolder {
 public:
  // The folder in use, absolute. Created if missing (a failure is logged; the path is still
  // returned so that later file operations report the precise error).
  static std::filesystem::path Path();
  // Path() / name.
  static std::filesystem::path File(std::string_view name);

  // Uses `folder` from now on (made absolute, created if missing). An empty path is refused
  // with a warning and changes nothing.
  static void Set(const std::filesystem::path& folder);
  // Uses a fresh folder under the system temp folder, removed when this process exits
  // (a forked child that exits never removes its parent's folder). Returns it.
  static std::filesystem::path UseTemporary();

  // Goes up by one each time the folder changes.
  static std::uint64_t Generation();

  // The desktop default as computed from the environment, without creating it.
  static std::filesystem::path DesktopDefault();
};

}  // namespace engine
