/*
 * Wraps POSIX and std::filesystem calls so that failures become a return value plus a log line.
 * Reads go through one loop that collects the raw bytes, and the text version then drops a
 * byte-order mark and checks the encoding. The writers share one routine that fills a temporary
 * file beside the target and renames it into place; they differ in file mode and in whether they
 * wait for the disk. Names from outside can be reduced to a single path component before they are
 * joined to a folder.
 */
#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/log/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The result is always false, so a caller can log and return in one statement. The error is passed
// in because errno may have changed since the failing call.
bool Fail(const char* operation, const fs::path& path, int error) {
  Log::Error(std::string(operation) + " failed for '" + path.string() + "': " + std::strerror(error));
  return false;
}

// Only for the warning: a save written by something else should still load.
bool ValidUtf8(std::string_view s) {
  // Here n is the number of continuation bytes that must follow the lead byte, and i then moves by
  // n + 1. The two bytes of "ş" (C5 9F) give n = 1. C0 and C1 are rejected because they could only
  // begin overlong forms.
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n;
    if (c < 0x80)
      n = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      n = 1;
    else if ((c & 0xF0) == 0xE0)
      n = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      n = 3;
    else
      return false;
    // Catches a character cut off at the end of the text and keeps the inner loop within bounds.
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

bool FailPair(const char* operation, const fs::path& from, const fs::path& to, const std::string& why) {
  Log::Error(std::string(operation) + " failed for '" + from.string() + "' to '" + to.string() + "': " + why);
  return false;
}

std::optional<std::string> ReadWhole(const char* operation, const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Fail(operation, path, errno);
    return std::nullopt;
  }
  std::string out;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first because close may overwrite errno before the message is built.
      int error = errno;
      ::close(fd);
      Fail(operation, path, error);
      return std::nullopt;
    }
    // Zero bytes means end of file. Reading until then, rather than trusting a size asked for
    // beforehand, also works for files whose size is reported as zero.
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

// A single write may accept just part of the data, for example when the disk is nearly full. The
// view shrinks by what was taken and the rest is tried again; on false, errno still holds the
// reason.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Temp file beside the target (a rename is only atomic within one file system), then rename.
// `durable` adds the fsyncs that make the result survive a power cut.
bool ReplaceFile(const char* operation, const fs::path& path, std::string_view bytes, int mode,
                 bool durable) {
  // A path ending in a slash has no file name, so there is nothing to replace.
  if (path.filename().empty()) return Fail(operation, path, EISDIR);
  if (mode == Files::kKeepMode) {
    struct stat st {};
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type. When
    // stat fails, usually because the file is new, 0644 is used.
    mode = ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : 0644;
  }
  static std::atomic<unsigned> counter{0};
  fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  // The process id and counter keep writers in different processes and threads apart, as in
  // ".save.json.tmp-4711-0". O_EXCL below makes the open fail rather than reuse a file that is
  // already there.
  fs::path temp = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                            std::to_string(counter++));
  // Made 0600 first so a secret is never readable by others, even for a moment.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(operation, temp, errno);
  // Common exit while the descriptor is open. The argument is errno copied at the call, so close
  // and unlink cannot change the reported reason.
  auto abandon = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(operation, path, error);
  };
  // The umask can reduce the mode given to open but does not affect fchmod. This must come before
  // the rename, so the file appears under its final name with its final mode.
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return abandon(errno);
  if (!WriteAll(fd, bytes)) return abandon(errno);
  if (durable && ::fsync(fd) != 0) return abandon(errno);
  // Some file systems report a failed write only at close. The descriptor must not be closed a
  // second time, so this path does not use abandon.
  if (::close(fd) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return Fail(operation, path, error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return Fail(operation, path, error);
  }
  if (durable) {
    // The rename itself lives in the folder's entry list; without this a power cut may undo it.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return Fail(operation, folder, errno);
    int rc = ::fsync(dir);
    int error = errno;
    ::close(dir);
    if (rc != 0) return Fail(operation, folder, error);
  }
  return true;
}

}  // namespace

bool Files::Exists(const Path& path) {
  // With an error_code nothing is thrown; a path that cannot be examined is reported as absent.
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Files::Delete(const Path& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  return Fail("Delete", path, errno);
}

bool Files::Copy(const Path& from, const Path& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) return FailPair("Copy", from, to, ec.message());
  return true;
}

bool Files::Move(const Path& from, const Path& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  // EXDEV means the two paths are on different file systems, where rename cannot work. Other
  // errors are final.
  if (errno != EXDEV) return FailPair("Move", from, to, std::strerror(errno));
  // The source is deleted only after the copy succeeded. If the delete fails, the result is false
  // although the copy is already in place.
  return Copy(from, to) && Delete(from);
}

std::optional<std::string> Files::ReadAllText(const Path& path) {
  auto text = ReadWhole("ReadAllText", path);
  if (!text) return text;
  // The mark is three bytes long and is removed before the check, so callers such as parsers see
  // the first real character.
  if (text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
  if (!ValidUtf8(*text)) Log::Warning("ReadAllText: '" + path.string() + "' is not valid UTF-8; read as is");
  return text;
}

std::optional<Files::Bytes> Files::ReadAllBytes(const Path& path) {
  auto data = ReadWhole("ReadAllBytes", path);
  if (!data) return std::nullopt;
  return Bytes(data->begin(), data->end());
}

bool Files::WriteAllText(const Path& path, std::string_view text) {
  return ReplaceFile("WriteAllText", path, text, kKeepMode, false);
}

bool Files::WriteAllBytes(const Path& path, const Bytes& bytes) {
  std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return ReplaceFile("WriteAllBytes", path, view, kKeepMode, false);
}

bool Files::WriteFileAtomically(const Path& path, std::string_view bytes, int mode) {
  return ReplaceFile("WriteFileAtomically", path, bytes, mode, true);
}

std::string Files::SafeFileName(std::string_view name, std::string_view fallback) {
  std::string out;
  out.reserve(name.size());
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    out += (ch == '/' || ch == '\\' || c < 0x20 || c == 0x7F) ? '_' : ch;
  }
  // Runs after the replacements: "../../etc/passwd" has become ".._.._etc_passwd", and dropping
  // the leading dots leaves "_.._etc_passwd".
  auto trimFront = out.find_first_not_of(". ");
  out.erase(0, trimFront == std::string::npos ? out.size() : trimFront);
  constexpr size_t kMax = 200;
  if (out.size() > kMax) {
    // The byte at cut is the first one dropped. While it is a continuation byte, the cut would
    // split a character, so it moves back to the lead byte.
    size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  // Trimming the end comes after the cut, since the cut can expose a new trailing dot or space.
  auto trimBack = out.find_last_not_of(". ");
  out.resize(trimBack == std::string::npos ? 0 : trimBack + 1);
  return out.empty() ? std::string(fallback) : out;
}

}  // namespace engine
