// Small file operations the game needs, for any path (usually under DataFolder::Path()).
//
// Error rule, the same for every operation here: nothing throws. Failure returns false or
// std::nullopt and writes one Log::Error line naming the operation, the path and the system's
// reason ("WriteAllText failed for '/x/save.json': No space left on device"). Player-caused
// problems thus never stop the game, and the log says exactly what went wrong.
// Any thread may call these; they share no state.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
 public:
  using Path = std::filesystem::path;
  using Bytes = std::vector<std::uint8_t>;

  // Whether a file or folder is there. Never logs.
  static bool Exists(const Path& path);
  // Removes a file. A file that is already missing counts as success.
  static bool Delete(const Path& path);
  // Renames `from` to `to`, replacing `to`; copies then deletes across file systems.
  static bool Move(const Path& from, const Path& to);
  // Copies a file, replacing `to`.
  static bool Copy(const Path& from, const Path& to);

  // The whole file as UTF-8 text. A leading byte-order mark is dropped; bytes that are not
  // valid UTF-8 are kept as they are (no data loss) and a warning names the file.
  static std::optional<std::string> ReadAllText(const Path& path);
  static std::optional<Bytes> ReadAllBytes(const Path& path);

  // Replace the file's content in one step: readers see the old or the new content, never a
  // mix, even if the process dies half way. The text is written as given, without a byte-order
  // mark. These do not wait for the disk; use WriteFileAtomically for what must survive a
  // power cut (saves, secrets).
  static bool WriteAllText(const Path& path, std::string_view text);
  static bool WriteAllBytes(const Path& path, const Bytes& bytes);

  // Same mode value as WriteFileAtomically's default: keep an existing file's mode, else 0644.
  static constexpr int kKeepMode = -1;
  // Writes a temp file in the same folder, fsyncs it, renames it over `path`, then fsyncs the
  // folder. On any failure the old file is untouched and the temp file is removed.
  // `mode` sets the new file's permission bits exactly (umask does not apply).
  static bool WriteFileAtomically(const Path& path, std::string_view bytes, int mode = kKeepMode);

  // A name that is safe as one path component inside a folder we own: '/', '\\', control
  // characters and NUL become '_'; leading dots and spaces and trailing dots and spaces are
  // dropped (so "." and ".." cannot survive); cut to 200 bytes on a UTF-8 boundary. A name
  // that ends up empty becomes `fallback`.
  static std::string SafeFileName(std::string_view name, std::string_view fallback = "file");
};

}  // namespace engine
